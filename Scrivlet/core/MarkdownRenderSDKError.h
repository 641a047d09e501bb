#pragma once

#include <QString>

#include <exception>
#include <string>

namespace Scrivlet {

// Why the packaged render page (or another packaged resource) could not be
// produced. Thrown by the package loader; hosts see it only as the reason of
// a MarkdownRenderError.
class MarkdownRenderSDKError final : public std::exception {
public:
    enum Case { missingRenderPackage, invalidRenderPackage, invalidRenderPackageKey, decryptionFailed };

    explicit MarkdownRenderSDKError(Case errorCase);

    Case errorCase() const { return m_case; }
    // The text that becomes the render error's message.
    QString description() const;

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    Case m_case;
    std::string m_what;
};

} // namespace Scrivlet
