#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

namespace Scrivlet {

// A failure reported by Qt or the system (a file that cannot be read, a page
// load the web engine refused, a script evaluation that threw), carried with
// the domain and code it came with so that hosts can tell such failures apart
// from the renderer's own.
class MarkdownPlatformError final : public std::exception {
public:
    explicit MarkdownPlatformError(QString domain, std::int64_t code, QString description);

    const QString &domain() const { return m_domain; }
    std::int64_t code() const { return m_code; }
    const QString &description() const { return m_description; }

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_domain;
    std::int64_t m_code;
    QString m_description;
    std::string m_what;
};

} // namespace Scrivlet
