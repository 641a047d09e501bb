#include "MarkdownRenderError.h"

#include "MarkdownPlatformError.h"
#include "MarkdownRenderSDKError.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace Scrivlet {

namespace {

QString demangled(const char *name)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && text ? text.get() : name);
}

MarkdownRenderError::Reason reasonOf(MarkdownRenderSDKError::Case errorCase)
{
    switch (errorCase) {
    case MarkdownRenderSDKError::missingRenderPackage:
        return MarkdownRenderError::Reason::resourceMissing;
    case MarkdownRenderSDKError::invalidRenderPackage:
        return MarkdownRenderError::Reason::resourceInvalid;
    case MarkdownRenderSDKError::invalidRenderPackageKey:
        return MarkdownRenderError::Reason::resourceKeyInvalid;
    case MarkdownRenderSDKError::decryptionFailed:
        return MarkdownRenderError::Reason::resourceDecryptionFailed;
    }
    return MarkdownRenderError::Reason::unknown;
}

QString underlyingCode(const QString &domain, std::int64_t code)
{
    return domain + QLatin1Char(':') + QString::number(code);
}

} // namespace

const std::array<MarkdownRenderError::Reason, 10> &MarkdownRenderError::Reason::allCases()
{
    static const std::array<Reason, 10> cases{
        resourceMissing,    resourceInvalid,
        resourceKeyInvalid, resourceDecryptionFailed,
        webViewLoadFailed,  webContentProcessTerminated,
        renderFailed,       serializationFailed,
        copyFailed,         unknown,
    };
    return cases;
}

std::optional<MarkdownRenderError::Reason> MarkdownRenderError::Reason::fromRawValue(const QString &rawValue)
{
    for (auto reason : allCases()) {
        if (reason.rawValue() == rawValue)
            return reason;
    }
    return std::nullopt;
}

QString MarkdownRenderError::Reason::rawValue() const
{
    switch (m_value) {
    case resourceMissing:
        return QStringLiteral("resourceMissing");
    case resourceInvalid:
        return QStringLiteral("resourceInvalid");
    case resourceKeyInvalid:
        return QStringLiteral("resourceKeyInvalid");
    case resourceDecryptionFailed:
        return QStringLiteral("resourceDecryptionFailed");
    case webViewLoadFailed:
        return QStringLiteral("webViewLoadFailed");
    case webContentProcessTerminated:
        return QStringLiteral("webContentProcessTerminated");
    case renderFailed:
        return QStringLiteral("renderFailed");
    case serializationFailed:
        return QStringLiteral("serializationFailed");
    case copyFailed:
        return QStringLiteral("copyFailed");
    case unknown:
        return QStringLiteral("unknown");
    }
    return {};
}

MarkdownRenderError::MarkdownRenderError(Reason reason, QString message, std::optional<QString> underlyingCode)
    : m_reason(reason)
    , m_message(std::move(message))
    , m_underlyingCode(std::move(underlyingCode))
    , m_what(description().toStdString())
{
}

MarkdownRenderError MarkdownRenderError::serializationFailure()
{
    return MarkdownRenderError(Reason::serializationFailed, QStringLiteral("Failed to serialize JavaScript arguments."),
                               std::nullopt);
}

MarkdownRenderError MarkdownRenderError::webContentTermination()
{
    return MarkdownRenderError(
        Reason::webContentProcessTerminated,
        QStringLiteral(
            "The web content process was terminated; the renderer is reloading and will restore the last content."),
        std::nullopt);
}

QString MarkdownRenderError::pageFailureMessage() { return QStringLiteral("Markdown render error."); }

QString MarkdownRenderError::description() const { return m_reason.rawValue() + QStringLiteral(": ") + m_message; }

bool MarkdownRenderError::operator==(const MarkdownRenderError &other) const
{
    return m_reason == other.m_reason && m_message == other.m_message && m_underlyingCode == other.m_underlyingCode;
}

MarkdownRenderError makeRenderError(const std::exception &error, MarkdownRenderError::Reason defaultReason)
{
    if (const auto *render = dynamic_cast<const MarkdownRenderError *>(&error))
        return *render;
    if (const auto *package = dynamic_cast<const MarkdownRenderSDKError *>(&error))
        return MarkdownRenderError(reasonOf(package->errorCase()), package->description(), std::nullopt);
    if (const auto *platform = dynamic_cast<const MarkdownPlatformError *>(&error))
        return MarkdownRenderError(defaultReason, platform->description(),
                                   underlyingCode(platform->domain(), platform->code()));
    // A failure without a domain of its own is named after its type, with
    // code 1, the way the system names errors that never were platform errors.
    return MarkdownRenderError(defaultReason, QString::fromUtf8(error.what()),
                               underlyingCode(demangled(typeid(error).name()), 1));
}

MarkdownRenderError makeRenderError(std::exception_ptr error, MarkdownRenderError::Reason defaultReason)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return makeRenderError(caught, defaultReason);
    } catch (...) {
        const std::type_info *type = abi::__cxa_current_exception_type();
        const QString domain = type ? demangled(type->name()) : QStringLiteral("unknown");
        return MarkdownRenderError(
            defaultReason, QStringLiteral("The operation couldn\u2019t be completed. (%1 error 1.)").arg(domain),
            underlyingCode(domain, 1));
    }
    return MarkdownRenderError(defaultReason, QStringLiteral("The operation couldn\u2019t be completed."),
                               std::nullopt);
}

} // namespace Scrivlet
