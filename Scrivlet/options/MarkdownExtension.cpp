/*
 * Describes custom inline syntax for the page in two kinds: a prefix, where a trigger is followed
 * by a body of permitted characters, and a delimiter, where text stands between an opening and a
 * closing mark. The factories fill in the fields that belong to their kind, and the ready-made
 * ones such as mention and wikilink go through prefix or delimiter. pageObject then writes out the
 * fields that matter for the kind as JSON.
 */
#include "MarkdownExtension.h"

namespace Scrivlet {

std::optional<MarkdownExtension::Kind> MarkdownExtension::Kind::fromRawValue(const QString &rawValue)
{
    // Compares with the names rawValue gives, case-sensitively, so the two directions can't drift
    // apart. A new kind must be added to this list as well as to the switch in rawValue.
    for (const auto value : {prefix, delimiter}) {
        if (Kind(value).rawValue() == rawValue)
            return Kind(value);
    }
    return std::nullopt;
}

QString MarkdownExtension::Kind::rawValue() const
{
    switch (m_value) {
    case prefix:
        return QStringLiteral("prefix");
    case delimiter:
        return QStringLiteral("delimiter");
    }
    return {};
}

MarkdownExtension::Body::Body(Case bodyCase, QString characters)
    : m_case(bodyCase)
    , m_characters(std::move(characters))
{
}

MarkdownExtension::Body MarkdownExtension::Body::chars(QString allowed)
{
    return Body(Case::chars, std::move(allowed));
}

MarkdownExtension::Body MarkdownExtension::Body::word() { return Body(Case::word, {}); }
MarkdownExtension::Body MarkdownExtension::Body::alnum() { return Body(Case::alnum, {}); }
MarkdownExtension::Body MarkdownExtension::Body::letter() { return Body(Case::letter, {}); }
MarkdownExtension::Body MarkdownExtension::Body::upper() { return Body(Case::upper, {}); }
MarkdownExtension::Body MarkdownExtension::Body::upperDigit() { return Body(Case::upperDigit, {}); }

// One string carries either form: the permitted characters themselves for chars, or a keyword for
// the other cases. The keyword for upperDigit is all lower case, unlike the name of the case.
QString MarkdownExtension::Body::pageWord() const
{
    switch (m_case) {
    case Case::chars:
        return m_characters;
    case Case::word:
        return QStringLiteral("word");
    case Case::alnum:
        return QStringLiteral("alnum");
    case Case::letter:
        return QStringLiteral("letter");
    case Case::upper:
        return QStringLiteral("upper");
    case Case::upperDigit:
        return QStringLiteral("upperdigit");
    }
    return {};
}

MarkdownExtension::MarkdownExtension(QString name, Kind kind, std::optional<QString> trigger, std::optional<Body> body,
                                     bool includeTrigger, bool requireBoundary, std::optional<QString> open,
                                     std::optional<QString> close, std::optional<QString> action,
                                     std::optional<QString> display, std::optional<QString> className,
                                     QMap<QString, QString> dataset)
    : name(std::move(name))
    , kind(kind)
    , trigger(std::move(trigger))
    , body(std::move(body))
    , includeTrigger(includeTrigger)
    , requireBoundary(requireBoundary)
    , open(std::move(open))
    , close(std::move(close))
    , action(std::move(action))
    , display(std::move(display))
    , className(std::move(className))
    , dataset(std::move(dataset))
{
}

// Leaves open and close unset, as they belong to the delimiter kind.
MarkdownExtension MarkdownExtension::prefix(QString name, QString trigger, Body body, std::optional<QString> action,
                                            std::optional<QString> display, std::optional<QString> className,
                                            bool includeTrigger, bool requireBoundary, QMap<QString, QString> dataset)
{
    return MarkdownExtension(std::move(name), Kind::prefix, std::move(trigger), std::move(body), includeTrigger,
                             requireBoundary, std::nullopt, std::nullopt, std::move(action), std::move(display),
                             std::move(className), std::move(dataset));
}

MarkdownExtension MarkdownExtension::delimiter(QString name, QString open, QString close, std::optional<QString> action,
                                               std::optional<QString> display, std::optional<QString> className,
                                               QMap<QString, QString> dataset)
{
    // Trigger and body stay unset. The two true values merely fill includeTrigger and
    // requireBoundary, which pageObject leaves out for this kind.
    return MarkdownExtension(std::move(name), Kind::delimiter, std::nullopt, std::nullopt, true, true, std::move(open),
                             std::move(close), std::move(action), std::move(display), std::move(className),
                             std::move(dataset));
}

MarkdownExtension MarkdownExtension::mention(QString action)
{
    return prefix(QStringLiteral("mention"), QStringLiteral("@"), Body::word(), std::move(action), std::nullopt,
                  std::nullopt, true, true, {});
}

MarkdownExtension MarkdownExtension::hashtag(QString action)
{
    return prefix(QStringLiteral("hashtag"), QStringLiteral("#"), Body::word(), std::move(action), std::nullopt,
                  std::nullopt, true, true, {});
}

// Takes upper() as its body where mention and hashtag take word().
MarkdownExtension MarkdownExtension::ticker(QString action)
{
    return prefix(QStringLiteral("ticker"), QStringLiteral("$"), Body::upper(), std::move(action), std::nullopt,
                  std::nullopt, true, true, {});
}

MarkdownExtension MarkdownExtension::wikilink(QString action)
{
    return delimiter(QStringLiteral("wikilink"), QStringLiteral("[["), QStringLiteral("]]"), std::move(action),
                     std::nullopt, std::nullopt, {});
}

// For example, mention("openUser") becomes name "mention", type "prefix", trigger "@", body
// "word", includeTrigger and requireBoundary true, and action "openUser"; display, className and
// dataset are left out.
QJsonObject MarkdownExtension::pageObject() const
{
    QJsonObject object{{QStringLiteral("name"), name}, {QStringLiteral("type"), kind.rawValue()}};
    // An unset value leaves its key out instead of writing null, while a value that is set but
    // empty is still written as an empty string.
    const auto insertPresent = [&object](const QString &key, const std::optional<QString> &value) {
        if (value)
            object.insert(key, *value);
    };
    if (kind == Kind::delimiter) {
        insertPresent(QStringLiteral("open"), open);
        insertPresent(QStringLiteral("close"), close);
    } else {
        insertPresent(QStringLiteral("trigger"), trigger);
        // prefix() always supplies a body; the fallback covers a value that has none, which is
        // then sent as if it had been given word().
        object.insert(QStringLiteral("body"), body ? body->pageWord() : QStringLiteral("word"));
        object.insert(QStringLiteral("includeTrigger"), includeTrigger);
        object.insert(QStringLiteral("requireBoundary"), requireBoundary);
    }
    insertPresent(QStringLiteral("action"), action);
    insertPresent(QStringLiteral("display"), display);
    insertPresent(QStringLiteral("className"), className);
    // An empty dataset is treated like an unset value: the key is absent, not an empty object.
    if (!dataset.isEmpty()) {
        QJsonObject data;
        for (auto it = dataset.cbegin(); it != dataset.cend(); ++it)
            data.insert(it.key(), it.value());
        object.insert(QStringLiteral("dataset"), data);
    }
    return object;
}

} // namespace Scrivlet
