#include <support/TemporaryRoot.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const PellarTest::TemporaryRoot temporary(QStringLiteral("SampleServiceTests"));
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
