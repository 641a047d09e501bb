#include <PellarX/browsersignin/UrlSchemes.h>

#include <PellarKit/client/Defaults.h>

#include <support/TemporaryRoot.h>

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

// The reader's tests build real windows: the schemes are registered before
// the application object exists, as in the program.
int main(int argc, char **argv)
{
    const PellarTest::TemporaryRoot temporary(QStringLiteral("PellarXTests"));
    PellarX::registerUrlSchemes();
    // The engine refuses to start its sandbox as root; ordinary users keep it.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Listing the tests happens during the build, outside the test
    // environment; without a display it would fail to start.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // CTest runs test processes side by side: each keeps its settings file
    // (the reading size, the language choice, the last sign-in) to itself.
    QCoreApplication::setApplicationName(QStringLiteral("PellarXTests-%1").arg(QCoreApplication::applicationPid()));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QFile::remove(PellarKit::Defaults::standard().filePath());
    return result;
}
