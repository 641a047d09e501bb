#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <exception>
#include <optional>
#include <string>

namespace Scrivlet {

// Every failure the renderer reports to its host. Hosts receive it as a value
// inside an error event or a failed code copy, never as a thrown exception;
// it derives from std::exception only so that the renderer's own code can
// carry it through a throwing call and hand it on unchanged.
class MarkdownRenderError final : public std::exception {
public:
    class Reason final {
    public:
        enum Value {
            resourceMissing,
            resourceInvalid,
            resourceKeyInvalid,
            resourceDecryptionFailed,
            webViewLoadFailed,
            webContentProcessTerminated,
            renderFailed,
            serializationFailed,
            copyFailed,
            unknown,
        };

        constexpr Reason(Value value)
            : m_value(value)
        {
        }
        constexpr operator Value() const { return m_value; }

        static const std::array<Reason, 10> &allCases();
        // Exactly the case names, case-sensitively.
        static std::optional<Reason> fromRawValue(const QString &rawValue);
        QString rawValue() const;

    private:
        Value m_value;
    };

    explicit MarkdownRenderError(Reason reason, QString message, std::optional<QString> underlyingCode);

    // The two failures whose texts are fixed.
    static MarkdownRenderError serializationFailure();
    static MarkdownRenderError webContentTermination();
    // What a page failure says when the page gave no text of its own.
    static QString pageFailureMessage();

    Reason reason() const { return m_reason; }
    const QString &message() const { return m_message; }
    // "<domain>:<code>" of the platform failure this came from, if any.
    const std::optional<QString> &underlyingCode() const { return m_underlyingCode; }

    QString code() const { return m_reason.rawValue(); }
    // "<reason>: <message>", for logs.
    QString description() const;
    const QString &errorDescription() const { return m_message; }

    const char *what() const noexcept override { return m_what.c_str(); }

    bool operator==(const MarkdownRenderError &other) const;

private:
    Reason m_reason;
    QString m_message;
    std::optional<QString> m_underlyingCode;
    std::string m_what;
};

inline size_t qHash(MarkdownRenderError::Reason reason, size_t seed = 0) { return qHash(reason.rawValue(), seed); }

// Turns any failure into the error hosts see: a render error stays as it is,
// a package failure keeps its own reason, and anything else gets
// defaultReason with its text and, where it has them, its domain and code.
MarkdownRenderError makeRenderError(const std::exception &error, MarkdownRenderError::Reason defaultReason);
// The same for whatever a catch-all handler caught.
MarkdownRenderError makeRenderError(std::exception_ptr error, MarkdownRenderError::Reason defaultReason);

} // namespace Scrivlet
