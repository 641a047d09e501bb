#include "PellarApp.h"

#include <PellarKit/client/ServerEnvironment.h>

namespace PellarKit::PellarApp {

QString bundleID() { return QStringLiteral("com.ardenwick.pellar"); }

const QUrl &openURL()
{
    static const QUrl url = [] {
        QString base = ServerEnvironment::production().siteBase().toString(QUrl::FullyEncoded);
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        return QUrl(base + QStringLiteral("/open"), QUrl::StrictMode);
    }();
    return url;
}

} // namespace PellarKit::PellarApp
