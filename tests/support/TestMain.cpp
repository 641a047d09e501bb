#include "TemporaryRoot.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

// Tests of the non-graphical libraries run with a plain core application, so
// that network replies, timers and queued signals work as in the program.
int main(int argc, char **argv)
{
    const PellarTest::TemporaryRoot temporary(QString::fromLocal8Bit(argv[0]).section(u'/', -1));
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
