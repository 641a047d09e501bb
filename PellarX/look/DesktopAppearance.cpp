/*
 * Tracks whether the desktop is dark and whether it wants less motion, from the settings portal on
 * the session bus. The constructor subscribes to changes and starts two reads; replies and change
 * signals both go through apply() to setState(), which stores what the portal said and signals
 * only when the effective answer differs. Overrides are kept apart from the portal's values, so
 * clearing one brings the latest portal value back.
 */
#include "DesktopAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace PellarX {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

// The portal wraps its answer in one or two variants, by version.
QVariant unwrapped(QVariant value)
{
    // Stops at the first value that is not a variant; the bound of three keeps odd nesting from
    // being followed further.
    for (int i = 0; i < 3 && value.canConvert<QDBusVariant>(); ++i)
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

DesktopAppearance &DesktopAppearance::shared()
{
    // Created on first use, which must come after the application object exists: that object
    // becomes the parent, and the constructor reads its palette.
    static DesktopAppearance *appearance = new DesktopAppearance(qApp);
    return *appearance;
}

DesktopAppearance::DesktopAppearance(QObject *parent)
    : DesktopAppearance(QDBusConnection::sessionBus(), portalService, parent)
{
}

DesktopAppearance::DesktopAppearance(const QDBusConnection &bus, const QString &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_fallback(QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Appearance::dark
                                                                                      : Appearance::light)
{
    // Without a bus the portal values stay empty, so the window colour of the palette decides and
    // motion is not reduced.
    if (!bus.isConnected())
        return;
    // Subscribed before reading, so a change made while the reads are under way is not missed. The
    // connection is copied because connect() is not const; copies share the same bus connection.
    QDBusConnection(bus).connect(m_service, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                                 SLOT(onSettingChanged(QDBusMessage)));
    read(bus, appearanceGroup, colorSchemeKey);
    read(bus, interfaceGroup, animationsKey);
}

void DesktopAppearance::read(const QDBusConnection &bus, const QString &group, const QString &key)
{
    auto call = QDBusMessage::createMethodCall(m_service, portalPath, settingsInterface, QStringLiteral("Read"));
    call << group << key;
    // Asynchronous with a limit of 2000 milliseconds, so a slow or absent portal does not hold up
    // the interface. Until a reply arrives the fallbacks apply.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        watcher->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *watcher;
        // A failed read leaves the state as it was, including anything a change signal has set by
        // then.
        if (reply.isError())
            return;
        apply(group, key, unwrapped(QVariant::fromValue(reply.value())));
    });
}

void DesktopAppearance::onSettingChanged(const QDBusMessage &message)
{
    const auto arguments = message.arguments();
    if (arguments.size() != 3)
        return;
    apply(arguments.at(0).toString(), arguments.at(1).toString(), unwrapped(arguments.at(2)));
}

void DesktopAppearance::apply(const QString &group, const QString &key, const QVariant &value)
{
    if (group == appearanceGroup && key == colorSchemeKey) {
        bool ok = false;
        const unsigned scheme = value.toUInt(&ok);
        // A scheme that is not a number clears the portal's choice and so returns to the fallback.
        // The other setting is passed through unchanged, as setState() replaces both.
        setState(ok ? fromColorScheme(scheme) : std::nullopt, m_animations);
    } else if (group == interfaceGroup && key == animationsKey && value.typeId() == QMetaType::Bool) {
        setState(m_portal, value.toBool());
    }
}

void DesktopAppearance::setState(std::optional<Appearance> scheme, std::optional<bool> animations)
{
    // The effective values are compared, not the stored ones: with an override of light, a portal
    // change to dark is stored but emits nothing.
    const Appearance before = appearance();
    const bool reducedBefore = reducesMotion();
    m_portal = scheme;
    m_animations = animations;
    if (appearance() != before)
        emit appearanceChanged();
    if (reducesMotion() != reducedBefore)
        emit reducesMotionChanged();
}

// The override wins, then the portal, then the palette guess made at construction.
Appearance DesktopAppearance::appearance() const { return m_override.value_or(m_portal.value_or(m_fallback)); }

bool DesktopAppearance::reducesMotion() const
{
    if (m_reducesMotionOverride)
        return *m_reducesMotionOverride;
    // Motion is reduced only when animations are known to be off; no answer means they stay on.
    return m_animations.has_value() && !*m_animations;
}

void DesktopAppearance::setOverride(std::optional<Appearance> appearance)
{
    const Appearance before = this->appearance();
    m_override = appearance;
    if (this->appearance() != before)
        emit appearanceChanged();
}

void DesktopAppearance::setReducesMotionOverride(std::optional<bool> reduces)
{
    const bool before = reducesMotion();
    m_reducesMotionOverride = reduces;
    if (reducesMotion() != before)
        emit reducesMotionChanged();
}

std::optional<Appearance> DesktopAppearance::fromColorScheme(unsigned value)
{
    if (value == 1)
        return Appearance::dark;
    if (value == 2)
        return Appearance::light;
    // Any other number, 0 included, states no preference and leaves the choice to the fallback.
    return std::nullopt;
}

} // namespace PellarX
