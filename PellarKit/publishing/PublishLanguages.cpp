#include "PublishLanguages.h"

#include "Topics.h"

#include <PellarKit/localization/L10n.h>

#include <unicode/locdspnm.h>
#include <unicode/locid.h>

#include <memory>

namespace PellarKit {

const QStringList &publishLanguages()
{
    static const QStringList codes{
        QStringLiteral("en"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"), QStringLiteral("ja"),
        QStringLiteral("ko"), QStringLiteral("de"),      QStringLiteral("es"),      QStringLiteral("fr"),
        QStringLiteral("pt"), QStringLiteral("it"),      QStringLiteral("ru"),      QStringLiteral("nl"),
        QStringLiteral("pl"), QStringLiteral("tr"),      QStringLiteral("uk"),      QStringLiteral("ar"),
        QStringLiteral("hi"), QStringLiteral("id"),      QStringLiteral("vi"),      QStringLiteral("th"),
        QStringLiteral("sv"),
    };
    return codes;
}

QString languageName(const QString &code)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale interface = icu::Locale::forLanguageTag(L10n::language().rawValue().toStdString(), status);
    const icu::Locale target = icu::Locale::forLanguageTag(code.toStdString(), status);
    if (U_FAILURE(status) || target.isBogus() || *target.getLanguage() == '\0')
        return code;
    // Names stand alone in menus, chips and the classification line, so they
    // are capitalised as such; without substitution an unknown code has none.
    UDisplayContext contexts[]
        = {UDISPCTX_STANDARD_NAMES, UDISPCTX_CAPITALIZATION_FOR_UI_LIST_OR_MENU, UDISPCTX_NO_SUBSTITUTE};
    std::unique_ptr<icu::LocaleDisplayNames> names(icu::LocaleDisplayNames::createInstance(interface, contexts, 3));
    if (!names)
        return code;
    icu::UnicodeString name;
    names->localeDisplayName(target, name);
    if (name.isBogus() || name.isEmpty())
        return code;
    return QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
}

QString classificationText(const QStringList &topics, const QString &language)
{
    QStringList parts{languageName(language)};
    for (const auto &topic : topics)
        parts << Topics::name(topic);
    return parts.join(QStringLiteral(" \u00B7 "));
}

} // namespace PellarKit
