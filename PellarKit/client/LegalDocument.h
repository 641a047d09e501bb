#pragma once

#include "LegalKind.h"

#include <cstdint>

namespace PellarKit {

// A legal document (terms or privacy policy) in the language the service chose.
struct LegalDocument final {
    LegalKind kind = LegalKind::terms;
    std::int64_t version = 0;
    std::int64_t publishedAt = 0; // seconds since 1970 UTC
    QString locale;
    QString markdown;

    static LegalDocument fromJson(const nlohmann::json &json);

    // The Markdown to show under a window titled `title`: without its leading
    // heading when that heading says the same as the title.
    QString body(const QString &title) const;

    friend bool operator==(const LegalDocument &, const LegalDocument &) = default;
};

inline size_t qHash(const LegalDocument &document, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<int>(document.kind), document.version, document.publishedAt, document.locale,
                      document.markdown);
}

struct LegalDocumentResult final {
    LegalDocument document;

    static LegalDocumentResult fromJson(const nlohmann::json &json)
    {
        return {Decode::required<LegalDocument>(json, "document")};
    }
};

} // namespace PellarKit
