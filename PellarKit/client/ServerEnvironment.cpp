#include "ServerEnvironment.h"

#include "Defaults.h"

#include <QRegularExpression>
#include <QUrlQuery>

#if !defined(PELLAR_PRODUCTION_API_BASE) || !defined(PELLAR_PRODUCTION_SITE_BASE) || !defined(PELLAR_TEST_API_BASE)    \
    || !defined(PELLAR_TEST_SITE_BASE) || !defined(PELLAR_CLAUDE_CONNECTOR_PAGE)
#error "The deployment addresses come from the build (PELLAR_* cache settings of PellarKit)."
#endif

namespace PellarKit {

namespace {

const QString appIDPellar = QStringLiteral("pellar");

// The path-appending rule links are built with: one "/" between the base's
// path and the text, each "/" of the text a segment separator, and whatever
// cannot stand in a path percent-encoded.
QUrl appendingPath(const QUrl &base, const QString &text)
{
    QString path = base.path(QUrl::FullyEncoded);
    if (!path.endsWith(u'/') && !text.startsWith(u'/'))
        path += u'/';
    // The sub-delimiters, ":", "@" and "/" may stand in a path as they are.
    path += QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!$&'()*+,;=:@/")));
    QUrl url = base;
    url.setPath(path, QUrl::StrictMode);
    return url;
}

// The query-value encoding of URL components: what a query may hold stays,
// and the characters that would split or re-read the pair ("&", "=", "+",
// "#") are encoded.
QString queryValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!$'()*,;:@/?")));
}

QString absoluteText(const QUrl &url) { return url.toString(QUrl::FullyEncoded); }

std::optional<QUrl> parsedURL(const QString &text)
{
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

ServerEnvironment::ServerEnvironment(QString name, QUrl apiBase, QUrl siteBase, QString appID)
    : m_name(std::move(name))
    , m_apiBase(std::move(apiBase))
    , m_siteBase(std::move(siteBase))
    , m_appID(std::move(appID))
{
}

const ServerEnvironment &ServerEnvironment::production()
{
    static const ServerEnvironment environment(
        QStringLiteral("Production"), QUrl(QStringLiteral(PELLAR_PRODUCTION_API_BASE), QUrl::StrictMode),
        QUrl(QStringLiteral(PELLAR_PRODUCTION_SITE_BASE), QUrl::StrictMode), appIDPellar);
    return environment;
}

const ServerEnvironment &ServerEnvironment::test()
{
    static const ServerEnvironment environment(
        QStringLiteral("Test"), QUrl(QStringLiteral(PELLAR_TEST_API_BASE), QUrl::StrictMode),
        QUrl(QStringLiteral(PELLAR_TEST_SITE_BASE), QUrl::StrictMode), appIDPellar);
    return environment;
}

ServerEnvironment ServerEnvironment::fromLaunchArguments(const Defaults &defaults)
{
    if (const auto base = defaults.string(QStringLiteral("API_BASE_URL"))) {
        if (const auto url = parsedURL(*base))
            return ServerEnvironment(QStringLiteral("Local"), *url, test().siteBase(), appIDPellar);
    }
    if (defaults.string(QStringLiteral("API_ENV")) == QStringLiteral("test"))
        return test();
    return production();
}

bool ServerEnvironment::isProduction() const { return *this == production(); }

QString ServerEnvironment::hostText() const
{
    const QString host = m_apiBase.host(QUrl::FullyEncoded);
    if (host.isEmpty())
        return {};
    const int port = m_apiBase.port();
    return port < 0 ? host : host + u':' + QString::number(port);
}

QUrl ServerEnvironment::fileURL(const QString &id) const
{
    return appendingPath(m_siteBase, QStringLiteral("a/") + id);
}

QUrl ServerEnvironment::shareURL(const QString &token) const
{
    return appendingPath(m_siteBase, QStringLiteral("s/") + token);
}

QUrl ServerEnvironment::publishURL(const QString &id) const
{
    return appendingPath(m_siteBase, QStringLiteral("a/") + id + QStringLiteral("/publish"));
}

QUrl ServerEnvironment::rulesURL() const { return appendingPath(m_siteBase, QStringLiteral("rules")); }

QUrl ServerEnvironment::deleteAccountURL() const
{
    return QUrl(absoluteText(m_siteBase) + QStringLiteral("/settings#delete"));
}

QString ServerEnvironment::installCommand() const
{
    return QStringLiteral("curl -fsSL ") + absoluteText(m_siteBase) + QStringLiteral("/install.sh | sh");
}

QString ServerEnvironment::installCommandWindows() const
{
    return QStringLiteral("irm ") + absoluteText(m_siteBase) + QStringLiteral("/install.ps1 | iex");
}

QString ServerEnvironment::loginCommand() const
{
    return isProduction() ? QStringLiteral("pellar login") : QStringLiteral("pellar login --test");
}

std::optional<QUrl> ServerEnvironment::claudeConnectorURL(const QString &mcp) const
{
    auto page = parsedURL(QStringLiteral(PELLAR_CLAUDE_CONNECTOR_PAGE));
    if (!page)
        return std::nullopt;
    const QString connectorName = isProduction() ? QStringLiteral("Pellar") : QStringLiteral("Pellar (test)");
    const QString query = QStringLiteral("modal=add-custom-connector") + QStringLiteral("&connectorName=")
        + queryValue(connectorName) + QStringLiteral("&connectorUrl=") + queryValue(mcp);
    page->setQuery(query, QUrl::StrictMode);
    return page;
}

std::optional<ServerEnvironment::FileLink> ServerEnvironment::fileLink(const QUrl &url) const
{
    // Hosts compare as text: an empty host on one side only is no match.
    if (url.host(QUrl::FullyEncoded) != m_siteBase.host(QUrl::FullyEncoded))
        return std::nullopt;

    const QStringList segments = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    if (segments.size() < 2 || segments.at(0) != u"a")
        return std::nullopt;

    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!uuid.match(segments.at(1)).hasMatch())
        return std::nullopt;

    const QString id = segments.at(1).toLower();
    if (segments.size() == 2)
        return FileLink{id, false};
    if (segments.size() == 3 && segments.at(2) == u"publish")
        return FileLink{id, true};
    return std::nullopt;
}

} // namespace PellarKit
