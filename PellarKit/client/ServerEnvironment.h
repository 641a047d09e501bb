#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace PellarKit {

class Defaults;

// One deployment of the platform: where its JSON service and its web site
// live, and the application id under which this program's API paths sit.
// A plain value; a client serves the one environment it was built with.
class ServerEnvironment final {
public:
    // A recognised link to a note on the environment's site.
    struct FileLink {
        QString id; // lower-case UUID text
        bool publish = false; // the link opens the note's publish page
        friend bool operator==(const FileLink &, const FileLink &) = default;
    };

    explicit ServerEnvironment(QString name, QUrl apiBase, QUrl siteBase, QString appID);

    // Built once, on first use, from the deployment addresses of the build.
    static const ServerEnvironment &production();
    static const ServerEnvironment &test();

    // "API_BASE_URL" (a parsable URL) gives a "Local" environment on the test
    // site; otherwise "API_ENV" exactly "test" gives test(); anything else,
    // production(). Never fails.
    static ServerEnvironment fromLaunchArguments(const Defaults &defaults);

    const QString &name() const { return m_name; }
    const QUrl &apiBase() const { return m_apiBase; }
    const QUrl &siteBase() const { return m_siteBase; }
    const QString &appID() const { return m_appID; }

    bool isProduction() const;

    // The API host as written, plus ":PORT" when the base names one; empty
    // when the base has no host.
    QString hostText() const;

    QUrl fileURL(const QString &id) const;
    QUrl shareURL(const QString &token) const;
    QUrl publishURL(const QString &id) const;
    QUrl rulesURL() const;
    QUrl deleteAccountURL() const;

    QString installCommand() const;
    QString installCommandWindows() const;
    QString loginCommand() const;

    // The outside assistant's page for adding a custom connector, filled in
    // for this environment's MCP address; absent only when the configured
    // page address does not parse.
    std::optional<QUrl> claudeConnectorURL(const QString &mcp) const;

    // Recognises "a/UUID" and "a/UUID/publish" on this environment's site
    // host; scheme, port, query and fragment are not looked at.
    std::optional<FileLink> fileLink(const QUrl &url) const;

    friend bool operator==(const ServerEnvironment &, const ServerEnvironment &) = default;

private:
    QString m_name;
    QUrl m_apiBase;
    QUrl m_siteBase;
    QString m_appID;
};

} // namespace PellarKit
