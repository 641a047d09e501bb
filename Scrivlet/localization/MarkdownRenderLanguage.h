#pragma once

#include <QString>

#include <optional>

namespace Scrivlet {

// The language in which the renderer looks its own texts up.
class MarkdownRenderLanguage final {
public:
    enum class Kind { custom, automatic, english, simplifiedChinese };

    // A localisation code the host names, such as one of availableLanguages().
    static MarkdownRenderLanguage custom(QString code);
    // The user's preferred languages.
    static MarkdownRenderLanguage automatic();
    static MarkdownRenderLanguage english();
    static MarkdownRenderLanguage simplifiedChinese();

    Kind kind() const { return m_kind; }
    // The code of a custom language; empty for the other kinds.
    const QString &customCode() const { return m_code; }

    // custom("en") is not english(), though both find the same table.
    bool operator==(const MarkdownRenderLanguage &other) const = default;

private:
    explicit MarkdownRenderLanguage(Kind kind, QString code = {})
        : m_kind(kind)
        , m_code(std::move(code))
    {
    }

    Kind m_kind;
    QString m_code;
};

} // namespace Scrivlet
