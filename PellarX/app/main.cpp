#include <PellarX/app/ReaderApp.h>
#include <PellarX/app/UrlSchemes.h>

#include <QApplication>
#include <QIcon>

#include <unistd.h>

int main(int argc, char **argv)
{
    // The web views' schemes count only when registered before the
    // application object exists.
    PellarX::registerUrlSchemes();
    // The web engine refuses to start its sandbox as root; ordinary users keep it.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pellarx"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pellar X"));
    QApplication::setApplicationVersion(QStringLiteral(PELLARX_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.ardenwick.PellarX"));
    // The interface's symbols come from a symbolic icon theme; desktops
    // without a theme of their own fall back to Adwaita's.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("com.ardenwick.PellarX"),
                                                 QIcon(QStringLiteral(":/pellarx/marks/AppMark.png"))));

    PellarX::ReaderApp reader;
    reader.openMainWindow();
    return app.exec();
}
