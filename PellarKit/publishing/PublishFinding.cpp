#include "PublishFinding.h"

#include <PellarKit/client/APIError.h>

namespace PellarKit {

QString PublishFinding::id() const
{
    return QString::number(line) + QLatin1Char(':') + kind + QLatin1Char(':') + excerpt;
}

std::optional<std::vector<PublishFinding>> PublishFinding::of(const std::exception &error)
{
    const auto *apiError = dynamic_cast<const APIError *>(&error);
    if (!apiError || apiError->code() != QLatin1String("NOTES_PUBLISH_REVIEW") || apiError->details().empty())
        return std::nullopt;
    const auto found = apiError->details().find(QStringLiteral("findings"));
    if (found == apiError->details().end())
        return std::nullopt;
    const JSONValue::Array *items = found->second.arrayItems();
    if (!items)
        return std::nullopt;
    std::vector<PublishFinding> findings;
    for (const auto &item : *items) {
        const JSONValue::Object *fields = item.objectItems();
        if (!fields || fields->empty())
            continue;
        const auto kind = item[QStringLiteral("kind")].stringValue();
        // A number with a fraction counts toward zero; one beyond 64 bits is skipped.
        const auto line = item[QStringLiteral("line")].intValue();
        const auto excerpt = item[QStringLiteral("excerpt")].stringValue();
        if (kind && line && excerpt)
            findings.push_back({*kind, *line, *excerpt});
    }
    return findings;
}

std::optional<std::vector<PublishFinding>> PublishFinding::of(const std::exception_ptr &error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &thrown) {
        return of(thrown);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace PellarKit
