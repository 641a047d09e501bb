#include "SettingsTab.h"

namespace PellarX {

const std::array<SettingsTab, 5> &SettingsTab::allCases()
{
    static const std::array<SettingsTab, 5> cases{account, hidden, look, language, about};
    return cases;
}

std::optional<SettingsTab> SettingsTab::fromRawValue(const QString &rawValue)
{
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

const char *SettingsTab::iconName() const
{
    switch (m_value) {
    case account:
        return "avatar-default";
    case hidden:
        return "view-hidden";
    case look:
        return "preferences-desktop-font";
    case language:
        return "preferences-desktop-locale";
    case about:
        return "help-about";
    }
    return "";
}

} // namespace PellarX
