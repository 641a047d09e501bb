#pragma once

#include "Decode.h"

#include <array>

namespace PellarKit {

// Which legal document; the raw value is the last segment of its path and
// identifies its window.
class LegalKind final {
public:
    enum Value { terms, privacy };

    constexpr LegalKind(Value value)
        : m_value(value)
    {
    }
    constexpr operator Value() const { return m_value; }

    static const std::array<LegalKind, 2> &allCases()
    {
        static const std::array<LegalKind, 2> cases{terms, privacy};
        return cases;
    }

    static std::optional<LegalKind> fromRawValue(const QString &raw)
    {
        if (raw == QLatin1String("terms"))
            return terms;
        if (raw == QLatin1String("privacy"))
            return privacy;
        return std::nullopt;
    }

    QString rawValue() const { return m_value == terms ? QStringLiteral("terms") : QStringLiteral("privacy"); }
    QString id() const { return rawValue(); }

    static LegalKind fromJson(const nlohmann::json &json)
    {
        if (auto kind = fromRawValue(Decode::value<QString>(json, "kind")))
            return *kind;
        throw DecodingError(QStringLiteral("unknown legal document kind"));
    }

private:
    Value m_value;
};

} // namespace PellarKit
