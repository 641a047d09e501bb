#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace PellarKit {

// The kind of a note. Records carry kinds as plain text; this is their typed
// view, so an unknown word never fails a decode.
class ArtifactKind final {
public:
    enum Value { doc, plan, api, report, diagram, page, file, memo, template_ };

    constexpr ArtifactKind(Value value)
        : m_value(value)
    {
    }
    constexpr operator Value() const { return m_value; }

    static const std::array<ArtifactKind, 9> &allCases();
    // The kinds a user may choose for a note: every kind but template_.
    static const std::vector<ArtifactKind> &pickable();
    // Exactly the nine raw values, case-sensitively, without trimming.
    static std::optional<ArtifactKind> fromRawValue(const QString &rawValue);

    QString rawValue() const;
    // The display name in the current interface language.
    QString name() const;

private:
    Value m_value;
};

inline size_t qHash(ArtifactKind kind, size_t seed = 0) { return qHash(kind.rawValue(), seed); }

} // namespace PellarKit
