#include <Scrivlet/core/MarkdownRenderKit.h>

#include <support/TemporaryRoot.h>

#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

// The render library's tests need the web engine: the schemes are registered
// before the application object exists, as in the reader.
int main(int argc, char **argv)
{
    const PellarTest::TemporaryRoot temporary(QStringLiteral("ScrivletTests"));
    Scrivlet::MarkdownRenderKit::registerUrlSchemes();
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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
