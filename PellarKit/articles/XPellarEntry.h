#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

namespace PellarKit {

// Where a get-the-app request comes from. The raw value is the wire word.
class XPellarEntry final {
public:
    enum Value { iosArticle, iosAbout, macArticle, macAbout };

    constexpr XPellarEntry(Value value)
        : m_value(value)
    {
    }
    constexpr operator Value() const { return m_value; }

    static const std::array<XPellarEntry, 4> &allCases()
    {
        static const std::array<XPellarEntry, 4> cases{iosArticle, iosAbout, macArticle, macAbout};
        return cases;
    }

    // Exactly the four raw values, case-sensitively.
    static std::optional<XPellarEntry> fromRawValue(const QString &rawValue)
    {
        for (auto entry : allCases()) {
            if (entry.rawValue() == rawValue)
                return entry;
        }
        return std::nullopt;
    }

    QString rawValue() const
    {
        switch (m_value) {
        case iosArticle:
            return QStringLiteral("ios_article");
        case iosAbout:
            return QStringLiteral("ios_about");
        case macArticle:
            return QStringLiteral("mac_article");
        case macAbout:
            return QStringLiteral("mac_about");
        }
        return {};
    }

private:
    Value m_value;
};

inline size_t qHash(XPellarEntry entry, size_t seed = 0) { return qHash(entry.rawValue(), seed); }

} // namespace PellarKit
