#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace Scrivlet {

// What a click on a link or an image in the rendered document does.
class MarkdownInteractionPolicy final {
public:
    enum Value {
        // Allowed links open in the desktop's handler, previewable images in
        // the preview window; the host hears of it afterwards.
        automatic,
        // The click is only reported to the host.
        handledByHost,
        // The click is ignored.
        disabled,
    };

    constexpr MarkdownInteractionPolicy(Value value)
        : m_value(value)
    {
    }
    constexpr operator Value() const { return m_value; }

    // Exactly the case names, case-sensitively.
    static std::optional<MarkdownInteractionPolicy> fromRawValue(const QString &rawValue);
    QString rawValue() const;

private:
    Value m_value;
};

inline size_t qHash(MarkdownInteractionPolicy policy, size_t seed = 0) { return qHash(policy.rawValue(), seed); }

} // namespace Scrivlet
