#include "AppLanguage.h"

namespace PellarKit {

namespace {

struct LanguageRow {
    const char *rawValue;
    const char *endonym;
};

constexpr LanguageRow rows[] = {
    {"en", "English"}, {"zh-Hans", "简体中文"}, {"zh-Hant", "繁體中文"}, {"ja", "日本語"},
    {"ko", "한국어"},  {"de", "Deutsch"},       {"es", "Español"},       {"fr", "Français"},
};

} // namespace

const std::array<AppLanguage, 8> &AppLanguage::allCases()
{
    static const std::array<AppLanguage, 8> cases{en, zhHans, zhHant, ja, ko, de, es, fr};
    return cases;
}

std::optional<AppLanguage> AppLanguage::fromRawValue(const QString &rawValue)
{
    for (auto language : allCases()) {
        if (rawValue == QLatin1String(rows[language].rawValue))
            return language;
    }
    return std::nullopt;
}

QString AppLanguage::rawValue() const { return QString::fromLatin1(rows[m_value].rawValue); }

QString AppLanguage::endonym() const { return QString::fromUtf8(rows[m_value].endonym); }

QLocale AppLanguage::locale() const
{
    switch (m_value) {
    case zhHans:
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::AnyTerritory);
    case zhHant:
        return QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::AnyTerritory);
    default:
        return QLocale(rawValue());
    }
}

QString AppLanguage::acceptLanguage() const
{
    if (m_value == en)
        return rawValue();
    return rawValue() + QStringLiteral(", en;q=0.8");
}

bool AppLanguage::isSingular(std::int64_t n) const
{
    switch (m_value) {
    case en:
    case de:
    case es:
        return n == 1;
    case fr:
        return n == 0 || n == 1;
    case zhHans:
    case zhHant:
    case ja:
    case ko:
        return false;
    }
    return false;
}

AppLanguage AppLanguage::matching(const QStringList &preferred)
{
    for (const auto &tag : preferred) {
        const QString lowered = tag.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
        if (lowered.startsWith(QLatin1String("zh"))) {
            for (const char *traditional : {"zh-hant", "zh-tw", "zh-hk", "zh-mo"}) {
                if (lowered.startsWith(QLatin1String(traditional)))
                    return zhHant;
            }
            return zhHans;
        }
        const auto pieces = lowered.split(QLatin1Char('-'), Qt::SkipEmptyParts);
        const QString first = pieces.isEmpty() ? QString() : pieces.first();
        // Only the raw values without a script part can match here; "zh" was handled above.
        if (auto language = fromRawValue(first))
            return *language;
    }
    return en;
}

AppLanguage AppLanguage::resolved(const std::optional<QString> &stored)
{
    return resolved(stored, systemPreferredLanguages());
}

AppLanguage AppLanguage::resolved(const std::optional<QString> &stored, const QStringList &systemPreferred)
{
    if (stored) {
        if (auto language = fromRawValue(*stored))
            return *language;
    }
    return matching(systemPreferred);
}

QStringList AppLanguage::systemPreferredLanguages() { return QLocale::system().uiLanguages(); }

} // namespace PellarKit
