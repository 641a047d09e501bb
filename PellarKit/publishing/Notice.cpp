#include "Notice.h"

#include <PellarKit/localization/L10n.h>

#ifndef PELLAR_SUPPORT_EMAIL
#define PELLAR_SUPPORT_EMAIL "support@pellar.example"
#endif

namespace PellarKit {

namespace {

// Rule ids come from the service and may be newer than this build's tables.
QString ruleText(const std::optional<QString> &rule)
{
    if (rule) {
        const QString key = QStringLiteral("rule.") + *rule;
        if (L10n::hasKey(key))
            return L10n::text(key);
    }
    return L("rule.unknown");
}

} // namespace

QString Notice::joinedSentences(const std::vector<std::optional<QString>> &sentences)
{
    QString joined;
    for (const auto &sentence : sentences) {
        if (!sentence)
            continue;
        if (joined.isEmpty()) {
            joined = *sentence;
            continue;
        }
        const QChar last = joined.back();
        if (last != QChar(0x3002) && last != QChar(0xFF01) && last != QChar(0xFF1F))
            joined += QLatin1Char(' ');
        joined += *sentence;
    }
    return joined;
}

QString Notice::text() const
{
    const QString title = publication ? publication->title : QString();
    if (kind == QLatin1String("removed")) {
        std::optional<QString> strikesSentence;
        if (strikes)
            strikesSentence = tn("notice.strikes", *strikes);
        return joinedSentences({L("notice.removed", {{"title", title}, {"rule", ruleText(rule)}}), strikesSentence});
    }
    if (kind == QLatin1String("banned")) {
        QString first;
        if (publication) {
            const L10n::Args args{{"title", title}, {"rule", ruleText(rule)}};
            first
                = cause == QStringLiteral("strikes") ? L("notice.banned.strikes", args) : L("notice.banned.zero", args);
        } else if (rule) {
            first = L("notice.banned.manual", {{"rule", ruleText(rule)}});
        } else {
            first = L("notice.banned.manual.plain");
        }
        return joinedSentences({first, L("notice.banned.rest")});
    }
    // Other kinds name their own text; the "notice." keys of the two kinds
    // above must not be reachable from a service word, so kinds are listed.
    if (kind == QLatin1String("restored"))
        return L("notice.restored", {{"title", title}});
    return L("notice.unknown", {{"title", title}});
}

std::optional<QUrl> Notice::appealURL() const
{
    if (kind != QLatin1String("removed") && kind != QLatin1String("banned"))
        return std::nullopt;
    const QString what = publication ? publication->title + QStringLiteral(" (") + publication->id + QLatin1Char(')')
                                     : L("notice.appeal.account");
    const QString subject = L("notice.appeal.subject", {{"what", what}});
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QStringLiteral(PELLAR_SUPPORT_EMAIL));
    url.setQuery(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace PellarKit
