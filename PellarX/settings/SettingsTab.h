#pragma once

#include <QString>

#include <array>
#include <optional>

namespace PellarX {

// The panes of the settings window, in their order.
class SettingsTab final {
public:
    enum Value { account, hidden, look, language, about };

    constexpr SettingsTab(Value value)
        : m_value(value)
    {
    }
    constexpr operator Value() const { return m_value; }

    static const std::array<SettingsTab, 5> &allCases();
    // Exactly one of the five words; anything else, in any other case, none.
    static std::optional<SettingsTab> fromRawValue(const QString &rawValue);
    QString rawValue() const;
    // The localisation key of the tab's title.
    const char *titleKey() const;
    // The symbol the tab shows beside its title.
    const char *symbol() const;

private:
    Value m_value;
};

} // namespace PellarX
