/*
 * Converts policies to and from their text, with rawValue() as the single table: fromRawValue()
 * compares against its results, so the two directions cannot disagree.
 */
#include "MarkdownInteractionPolicy.h"

namespace Scrivlet {

std::optional<MarkdownInteractionPolicy> MarkdownInteractionPolicy::fromRawValue(const QString &rawValue)
{
    // A value added to the enum must be listed here too, or its text is not recognised.
    for (const auto value : {automatic, handledByHost, disabled}) {
        if (MarkdownInteractionPolicy(value).rawValue() == rawValue)
            return MarkdownInteractionPolicy(value);
    }
    return std::nullopt;
}

QString MarkdownInteractionPolicy::rawValue() const
{
    switch (m_value) {
    case automatic:
        return QStringLiteral("automatic");
    case handledByHost:
        return QStringLiteral("handledByHost");
    case disabled:
        return QStringLiteral("disabled");
    }
    return {};
}

} // namespace Scrivlet
