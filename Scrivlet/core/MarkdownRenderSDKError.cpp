/*
 * Gives each package failure a fixed English text, composed once at construction so that what()
 * can hand out a stored string.
 */
#include "MarkdownRenderSDKError.h"

namespace Scrivlet {

// description() reads m_case, so m_case must stay declared before m_what in the class.
MarkdownRenderSDKError::MarkdownRenderSDKError(Case errorCase)
    : m_case(errorCase)
    , m_what(description().toStdString())
{
}

QString MarkdownRenderSDKError::description() const
{
    switch (m_case) {
    case missingRenderPackage:
        return QStringLiteral("MarkdownRenderPackage.dat was not found in the SDK bundle.");
    case invalidRenderPackage:
        return QStringLiteral("MarkdownRenderPackage.dat is not a valid scrivlet package.");
    case invalidRenderPackageKey:
        return QStringLiteral("The embedded render package key is invalid.");
    case decryptionFailed:
        return QStringLiteral("Failed to decrypt MarkdownRenderPackage.dat.");
    }
    return {};
}

} // namespace Scrivlet
