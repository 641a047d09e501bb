#include "AppleCredential.h"

#include <PellarX/browsersignin/AuthorizationError.h>

#include <QStringDecoder>

namespace PellarX {

AppleCredential AppleCredential::fromAuthorization(const std::optional<QByteArray> &code, std::optional<QString> name,
                                                   std::optional<QString> email)
{
    if (!code)
        throw AuthorizationError();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(*code);
    if (decoder.hasError())
        throw AuthorizationError();
    return {text, std::move(name), std::move(email)};
}

} // namespace PellarX
