/*
 * Turns the last sign-in method into one stored string and back; remember() writes the form that
 * parse() recognises.
 */
#include "LastSignIn.h"

#include <PellarKit/client/Defaults.h>

namespace PellarX {

namespace {

const QString applePrefix = QStringLiteral("apple");
const QString emailPrefix = QStringLiteral("email:");

} // namespace

void LastSignIn::remember(const std::optional<QString> &email)
{
    auto defaults = PellarKit::Defaults::standard();
    defaults.set(QString::fromLatin1(storageKey), email ? emailPrefix + *email : applePrefix);
    defaults.sync();
}

std::optional<LastSignIn> LastSignIn::read()
{
    return parse(PellarKit::Defaults::standard().string(QString::fromLatin1(storageKey)));
}

// "apple" must match as a whole, so "apples" gives nothing. "email:" alone is valid and gives
// Email with an empty address.
std::optional<LastSignIn> LastSignIn::parse(const std::optional<QString> &stored)
{
    if (!stored)
        return std::nullopt;
    if (*stored == applePrefix)
        return LastSignIn{Method::Apple, {}};
    if (stored->startsWith(emailPrefix))
        return LastSignIn{Method::Email, stored->mid(emailPrefix.size())};
    return std::nullopt;
}

} // namespace PellarX
