#include "XArticle.h"

#include <PellarKit/localization/ICUString.h>

#include <PellarKit/localization/L10n.h>

#include <unicode/listformatter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace PellarKit {

namespace {

QStringList strings(const std::vector<QString> &values) { return QStringList(values.begin(), values.end()); }

// The interface language's "and" list; when ICU has no formatter the names
// are joined with a comma rather than lost.
QString conjunction(const QStringList &names)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(L10n::language().rawValue().toStdString(), status);
    std::unique_ptr<icu::ListFormatter> formatter;
    if (U_SUCCESS(status))
        formatter.reset(icu::ListFormatter::createInstance(locale, ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
    if (U_FAILURE(status) || !formatter)
        return names.join(QStringLiteral(", "));
    std::vector<icu::UnicodeString> items;
    items.reserve(static_cast<std::size_t>(names.size()));
    for (const auto &name : names)
        items.push_back(ICUString::from(name));
    icu::UnicodeString joined;
    formatter->format(items.data(), static_cast<int32_t>(items.size()), joined, status);
    if (U_FAILURE(status))
        return names.join(QStringLiteral(", "));
    return QString(reinterpret_cast<const QChar *>(joined.getBuffer()), joined.length());
}

} // namespace

XArticle XArticle::fromJson(const nlohmann::json &json)
{
    const auto agents = Decode::optional<std::vector<QString>>(json, "agents");
    return {Decode::required<QString>(json, "id"),
            Decode::required<QString>(json, "url"),
            Decode::required<QString>(json, "title"),
            Decode::required<QString>(json, "summary"),
            Decode::required<QString>(json, "author_id"),
            Decode::required<QString>(json, "author_name"),
            Decode::required<QString>(json, "language"),
            strings(Decode::required<std::vector<QString>>(json, "topics")),
            agents ? std::optional<QStringList>(strings(*agents)) : std::nullopt,
            Decode::optional<std::int64_t>(json, "minutes"),
            Decode::required<std::int64_t>(json, "published_at")};
}

std::optional<QString> XArticle::writers() const
{
    if (!agents)
        return std::nullopt;
    if (agents->isEmpty())
        return L("x.by.person");
    QStringList named;
    for (const auto &agent : *agents) {
        // "Agent" stands for an assistant the writer did not name.
        if (agent != QLatin1String("Agent"))
            named << agent;
    }
    if (named.isEmpty())
        return L("x.by.ai");
    return conjunction(named);
}

size_t qHash(const XArticle &article, size_t seed)
{
    return qHashMulti(seed, article.id, article.url, article.title, article.summary, article.authorId,
                      article.authorName, article.language, article.topics, article.agents.has_value(),
                      article.agents.value_or(QStringList()), article.minutes.has_value(), article.minutes.value_or(0),
                      article.publishedAt);
}

} // namespace PellarKit
