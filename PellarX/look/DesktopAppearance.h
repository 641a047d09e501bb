#pragma once

#include "AppearanceColor.h"

#include <QObject>
#include <QString>

#include <optional>

class QDBusConnection;
class QDBusMessage;

namespace PellarX {

// Light or dark, as the desktop asks: the settings portal's
// "org.freedesktop.appearance" "color-scheme" (read once, then followed
// through its change signal). Without a portal, or when it states no
// preference, the lightness of the palette the program started with decides.
// Also whether the desktop wants animations.
class DesktopAppearance final : public QObject {
    Q_OBJECT
public:
    // Asks the desktop portal on the session bus at once; answers arrive
    // through the event loop.
    explicit DesktopAppearance(QObject *parent = nullptr);
    // Asks the settings portal of that name on that bus; a bus that is not
    // connected leaves only the palette to decide.
    explicit DesktopAppearance(const QDBusConnection &bus, const QString &service, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(DesktopAppearance)

    // The program's one instance.
    static DesktopAppearance &shared();

    Appearance appearance() const;
    // The desktop's animation setting where the portal offers it; otherwise
    // animations stay on.
    bool reducesMotion() const;

    // Pins the appearance (a preview, a screenshot); none follows the
    // desktop again.
    void setOverride(std::optional<Appearance> appearance);
    void setReducesMotionOverride(std::optional<bool> reduces);

    // The portal's words: 1 prefers dark, 2 prefers light, anything else
    // states no preference.
    static std::optional<Appearance> fromColorScheme(unsigned value);

signals:
    void appearanceChanged();
    void reducesMotionChanged();

private slots:
    void onSettingChanged(const QDBusMessage &message);

private:
    void read(const QDBusConnection &bus, const QString &group, const QString &key);
    void apply(const QString &group, const QString &key, const QVariant &value);
    void setState(std::optional<Appearance> scheme, std::optional<bool> animations);

    QString m_service;
    Appearance m_fallback;
    std::optional<Appearance> m_portal;
    std::optional<Appearance> m_override;
    std::optional<bool> m_animations;
    std::optional<bool> m_reducesMotionOverride;
};

} // namespace PellarX
