/*
 * Draws a four-digit passcode and turns typed text into a list of distinct, cleaned entries. The
 * splitting walks the separator matches and hands each stretch between them to one shared step,
 * which keeps the order of first appearance. Entries are not checked for being well-formed
 * addresses.
 */
#include "NoteText.h"

#include <PellarKit/localization/ICURegex.h>
#include <PellarKit/localization/ICUString.h>

#include <QRandomGenerator>

#include <unicode/locid.h>
#include <unicode/regex.h>

#include <memory>
#include <set>

namespace PellarKit::NoteText {

QString randomPasscode()
{
    // Never a seeded generator: a passcode that can be predicted admits anyone.
    const quint32 number = QRandomGenerator::system()->bounded(10000U);
    // Zero-padded, so 42 becomes "0042" and the length is the same for every number.
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

QStringList parseEmails(const QString &text)
{
    static const auto separators = ICURegex::compile(u"[\\s,;\\x{FF0C}\\x{FF1B}\\x{3001}]+");
    QStringList emails;
    std::set<QString> seen;
    auto take = [&](const icu::UnicodeString &piece) {
        icu::UnicodeString lowered(piece);
        lowered.trim(); // spaces and tabs at the ends; separators took the rest
        lowered.toLower(icu::Locale::getRoot());
        const QString email = ICUString::toQString(lowered).normalized(QString::NormalizationForm_C);
        // Duplicates are judged on the cleaned form: "Ann; ANN" gives the single entry "ann".
        if (!email.isEmpty() && seen.insert(email).second)
            emails.push_back(email);
    };

    const icu::UnicodeString source = ICUString::from(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(separators->matcher(source, status));
    if (U_FAILURE(status))
        return emails;
    int32_t position = 0;
    while (matcher->find(status) && U_SUCCESS(status)) {
        take(source.tempSubString(position, matcher->start(status) - position));
        position = matcher->end(status);
    }
    // What follows the last separator, or the whole text when none matched.
    take(source.tempSubString(position));
    return emails;
}

} // namespace PellarKit::NoteText
