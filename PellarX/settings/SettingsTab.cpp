/*
 * Ties each settings tab to its stored word, title key and symbol name through one switch apiece.
 * allCases sets the order in which the window adds its tabs, and a new tab needs an entry there
 * and in each switch.
 */
#include "SettingsTab.h"

namespace PellarX {

const std::array<SettingsTab, 5> &SettingsTab::allCases()
{
    static const std::array<SettingsTab, 5> cases{account, hidden, look, language, about};
    return cases;
}

std::optional<SettingsTab> SettingsTab::fromRawValue(const QString &rawValue)
{
    // Compares with rawValue, so the words are spelled in one place only. The match is
    // case-sensitive: "look" gives the look tab, while "Look" and an empty string give none.
    for (const auto tab : allCases()) {
        if (tab.rawValue() == rawValue)
            return tab;
    }
    return std::nullopt;
}

QString SettingsTab::rawValue() const
{
    switch (m_value) {
    case account:
        return QStringLiteral("account");
    case hidden:
        return QStringLiteral("hidden");
    case look:
        return QStringLiteral("look");
    case language:
        return QStringLiteral("language");
    case about:
        return QStringLiteral("about");
    }
    // Reached only if m_value holds a number outside the enum.
    return {};
}

const char *SettingsTab::titleKey() const
{
    switch (m_value) {
    case account:
        return "x.tab.account";
    case hidden:
        return "pellarx.me.blocked.title";
    case look:
        return "settings.look.title";
    case language:
        return "settings.lang.title";
    case about:
        return "settings.about.title";
    }
    return "";
}

const char *SettingsTab::symbol() const
{
    switch (m_value) {
    case account:
        return "person.crop.circle";
    case hidden:
        return "eye.slash";
    case look:
        return "textformat";
    case language:
        return "globe";
    case about:
        return "info.circle";
    }
    return "";
}

} // namespace PellarX
