#include "ProgramStart.h"

#include <PellarX/browsersignin/UrlSchemes.h>
#include <PellarX/look/IndicatorStyle.h>
#include <PellarX/look/ScrollBarStyle.h>

#include <QApplication>
#include <QIcon>

#include <unistd.h>

namespace PellarX {

void prepareProgram()
{
    // The web views' schemes count only when registered before the
    // application object exists.
    registerUrlSchemes();
    // The web engine refuses to start its sandbox as root; ordinary users keep it.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void describeProgram()
{
    QApplication::setApplicationName(QStringLiteral("pellarx"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pellar X"));
    QApplication::setApplicationVersion(QStringLiteral(PELLARX_VERSION));
    // Read by the suggestion call, beside the version, as the about pane shows them.
    qApp->setProperty("buildNumber", QStringLiteral(PELLARX_BUILD_NUMBER));
    QApplication::setDesktopFileName(QStringLiteral("com.ardenwick.PellarX"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("com.ardenwick.PellarX"),
                                                 QIcon(QStringLiteral(":/pellarx/marks/AppMark.png"))));
}

void styleProgram() { QApplication::setStyle(new ScrollBarStyle(new IndicatorStyle)); }

} // namespace PellarX
