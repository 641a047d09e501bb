#pragma once

#include <PellarKit/client/Decode.h>

#include <QHashFunctions>

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

namespace PellarKit {

// One finding of a publish review: something in the note's text the
// service wants the author to look at before the article goes public.
struct PublishFinding final {
    QString kind;
    std::int64_t line = 0; // line of the note's text
    QString excerpt; // the text found

    static PublishFinding fromJson(const nlohmann::json &json)
    {
        return {Decode::required<QString>(json, "kind"), Decode::required<std::int64_t>(json, "line"),
                Decode::required<QString>(json, "excerpt")};
    }

    // "line:kind:excerpt", for example "12:email:x".
    QString id() const;

    // The findings a held-back publish carries in the details of its
    // "NOTES_PUBLISH_REVIEW" error; absent for any other error. Malformed
    // findings are skipped, never thrown.
    static std::optional<std::vector<PublishFinding>> of(const std::exception &error);
    static std::optional<std::vector<PublishFinding>> of(const std::exception_ptr &error);

    friend bool operator==(const PublishFinding &, const PublishFinding &) = default;
};

inline size_t qHash(const PublishFinding &finding, size_t seed = 0)
{
    return qHashMulti(seed, finding.kind, finding.line, finding.excerpt);
}

} // namespace PellarKit
