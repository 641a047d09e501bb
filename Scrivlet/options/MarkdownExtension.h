#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace Scrivlet {

// One kind of inline syntax beyond standard Markdown that the page turns into
// clickable elements: a trigger followed by a run of characters (mentions,
// hashtags, tickers) or text between two marks (wiki links). Clicks come back
// to the host as extensionTapped actions. Made only by the factories; every
// field can be changed afterwards.
struct MarkdownExtension final {
    class Kind final {
    public:
        enum Value { prefix, delimiter };

        constexpr Kind(Value value)
            : m_value(value)
        {
        }
        constexpr operator Value() const { return m_value; }

        // Exactly "prefix" or "delimiter".
        static std::optional<Kind> fromRawValue(const QString &rawValue);
        QString rawValue() const;

    private:
        Value m_value;
    };

    // Which characters may follow a prefix extension's trigger.
    class Body final {
    public:
        enum class Case { chars, word, alnum, letter, upper, upperDigit };

        // Exactly the characters given.
        static Body chars(QString allowed);
        static Body word();
        static Body alnum();
        static Body letter();
        static Body upper();
        static Body upperDigit();

        Case bodyCase() const { return m_case; }
        // The characters of a chars body; empty for the others.
        const QString &characters() const { return m_characters; }
        // How the page is told: the characters themselves, or the class name
        // ("word", "alnum", "letter", "upper", "upperdigit").
        QString pageWord() const;

        bool operator==(const Body &other) const = default;

    private:
        explicit Body(Case bodyCase, QString characters);

        Case m_case;
        QString m_characters;
    };

    static MarkdownExtension prefix(QString name, QString trigger, Body body, std::optional<QString> action,
                                    std::optional<QString> display, std::optional<QString> className,
                                    bool includeTrigger, bool requireBoundary, QMap<QString, QString> dataset);
    static MarkdownExtension delimiter(QString name, QString open, QString close, std::optional<QString> action,
                                       std::optional<QString> display, std::optional<QString> className,
                                       QMap<QString, QString> dataset);
    // "@" + word, "#" + word, "$" + upper case, and "[[...]]".
    static MarkdownExtension mention(QString action);
    static MarkdownExtension hashtag(QString action);
    static MarkdownExtension ticker(QString action);
    static MarkdownExtension wikilink(QString action);

    // The object the page configuration carries for this extension: only the
    // members of its kind, and never a member for an absent value.
    QJsonObject pageObject() const;

    bool operator==(const MarkdownExtension &other) const = default;

    QString name;
    Kind kind;
    // Prefix kind.
    std::optional<QString> trigger;
    std::optional<Body> body;
    bool includeTrigger;
    bool requireBoundary;
    // Delimiter kind.
    std::optional<QString> open;
    std::optional<QString> close;
    // Both kinds.
    std::optional<QString> action;
    std::optional<QString> display;
    std::optional<QString> className;
    QMap<QString, QString> dataset;

private:
    explicit MarkdownExtension(QString name, Kind kind, std::optional<QString> trigger, std::optional<Body> body,
                               bool includeTrigger, bool requireBoundary, std::optional<QString> open,
                               std::optional<QString> close, std::optional<QString> action,
                               std::optional<QString> display, std::optional<QString> className,
                               QMap<QString, QString> dataset);
};

inline size_t qHash(MarkdownExtension::Kind kind, size_t seed = 0) { return qHash(kind.rawValue(), seed); }

} // namespace Scrivlet
