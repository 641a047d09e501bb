/*
 * Checks the exact colours of both appearances, the rule that flips a selected row's appearance,
 * and how the desktop's appearance is followed. For the last, a portal object is published on the
 * session bus from this same process, and the object under test reads it and hears its signal over
 * the bus. Answers arrive through the event loop, so that test waits for conditions with a time
 * limit. Without a bus the application's palette decides, and the test that changes this palette
 * puts it back.
 */
#include <PellarX/components/OnSelectedRow.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using PellarX::Appearance;
using PellarX::DesktopAppearance;
using PellarX::Palette;

namespace {

// Holds a reference to the colour, not a copy, so the colour must live as long as the row.
struct ColorCase {
    const char *name;
    const Scrivlet::MarkdownColor &color;
    const char *light;
    const char *dark;
};

TEST(Palette, namedColoursInBothAppearances)
{
    const ColorCase cases[] = {
        {"paper", Palette::paper(), "#faf9f5", "#262624"},
        {"card", Palette::card(), "#ffffff", "#30302e"},
        {"fill", Palette::fill(), "#f0eee6", "#3d3d3a"},
        {"ink", Palette::ink(), "#1f1e1d", "#f5f4ed"},
        {"inkSoft", Palette::inkSoft(), "#3d3d3a", "#dedcd1"},
        {"muted", Palette::muted(), "#73726c", "#b0aea5"},
        {"faint", Palette::faint(), "#b0aea5", "#73726c"},
        {"accent", Palette::accent(), "#1f1e1d", "#f5f4ed"},
        {"onAccent", Palette::onAccent(), "#faf9f5", "#1f1e1d"},
        {"notice", Palette::notice(), "#9c4421", "#eba488"},
        {"error", Palette::error(), "#b3261e", "#f2b8b5"},
        {"pageBackground", Palette::pageBackground(), "#faf9f5", "#262624"},
    };
    for (const auto &c : cases) {
        // name() writes lower-case #rrggbb and leaves opacity out, so the alpha is checked
        // separately.
        EXPECT_EQ(PellarX::resolved(c.color, Appearance::light).name(), QString::fromLatin1(c.light)) << c.name;
        EXPECT_EQ(PellarX::resolved(c.color, Appearance::dark).name(), QString::fromLatin1(c.dark)) << c.name;
        EXPECT_EQ(PellarX::resolved(c.color, Appearance::dark).alpha(), 255) << c.name;
    }
    // The rule and border colours are translucent. The margin of 0.005 leaves room for rounding to
    // one of 255 steps: 31/255 is 0.1216 for 0.12.
    const auto rule = PellarX::resolved(Palette::rule(), Appearance::light);
    EXPECT_EQ(rule.name(), u"#1f1e1d");
    EXPECT_NEAR(rule.alphaF(), 0.12, 0.005);
    const auto darkBorder = PellarX::resolved(Palette::border(), Appearance::dark);
    EXPECT_EQ(darkBorder.name(), u"#fafafa");
    EXPECT_NEAR(darkBorder.alphaF(), 0.20, 0.005);
    EXPECT_EQ(Palette::dynamicColor(0x102030, 0xA0B0C0).dark().name(), u"#a0b0c0");
}

TEST(Palette, aSelectedRowOfAFocusedListInTheActiveWindowTakesTheOtherAppearance)
{
    using PellarX::OnSelectedRow::appearance;
    // The appearance flips only when all three flags are true; the last three checks clear one
    // flag at a time and get the given appearance back.
    EXPECT_EQ(appearance(true, true, true, Appearance::light), Appearance::dark);
    EXPECT_EQ(appearance(true, true, true, Appearance::dark), Appearance::light);
    EXPECT_EQ(appearance(true, true, false, Appearance::light), Appearance::light);
    EXPECT_EQ(appearance(true, false, true, Appearance::light), Appearance::light);
    EXPECT_EQ(appearance(false, true, true, Appearance::dark), Appearance::dark);
}

TEST(DesktopAppearance, portalWords)
{
    EXPECT_EQ(DesktopAppearance::fromColorScheme(1), Appearance::dark);
    EXPECT_EQ(DesktopAppearance::fromColorScheme(2), Appearance::light);
    // 0 is the portal's "no preference" and 7 is no known value; both give an empty optional, not
    // a default appearance.
    EXPECT_FALSE(DesktopAppearance::fromColorScheme(0));
    EXPECT_FALSE(DesktopAppearance::fromColorScheme(7));
}

// The desktop's settings portal as the session bus offers it.
class SettingsPortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // What Read answers for the colour scheme: 1 is dark. It stays 1 throughout the test, even
    // after the signal announces 2.
    uint scheme = 1;

public slots:
    // A value is wrapped in a variant inside a variant, so the caller has to unwrap it twice.
    QDBusVariant Read(const QString &group, const QString &key)
    {
        if (group == u"org.freedesktop.appearance" && key == u"color-scheme")
            return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
        // Animations turned off is what the test expects to see as reducesMotion() being true.
        if (group == u"org.gnome.desktop.interface" && key == u"enable-animations")
            return QDBusVariant(QVariant::fromValue(QDBusVariant(false)));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
    }

signals:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
};

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

TEST(DesktopAppearance, followsThePortalsColourSchemeAndItsChanges)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    // The portal is a peer of its own on the bus, under a name of this test
    // process, so that other processes on the bus never meet it.
    const QString portalService = QStringLiteral("org.pellarx.tests.Portal%1").arg(QCoreApplication::applicationPid());
    // A second, named connection to the same bus has its own unique name there, apart from the
    // sessionBus() connection that the object under test uses.
    auto bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
    SettingsPortal portal;
    // The object is registered before the service name, so whoever finds the name also finds the
    // object.
    ASSERT_TRUE(
        bus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(bus.registerService(portalService));

    DesktopAppearance appearance(QDBusConnection::sessionBus(), portalService);
    // Attached before the event loop runs again, so that it can record the change to dark that the
    // first answer brings.
    QSignalSpy changed(&appearance, &DesktopAppearance::appearanceChanged);
    EXPECT_TRUE(QTest::qWaitFor([&] { return appearance.appearance() == Appearance::dark; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return appearance.reducesMotion(); }, 5000));

    // The portal's own scheme is still 1, so light can only come from the value the signal
    // carries; reading the setting again would give dark.
    auto signal = QDBusMessage::createSignal(portalPath, QStringLiteral("org.freedesktop.portal.Settings"),
                                             QStringLiteral("SettingChanged"));
    signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
           << QVariant::fromValue(QDBusVariant(uint(2)));
    bus.send(signal);
    EXPECT_TRUE(QTest::qWaitFor([&] { return appearance.appearance() == Appearance::light; }, 5000));
    // One change to dark from the first answer and one to light from the signal; the motion
    // setting must add none.
    EXPECT_EQ(changed.count(), 2);

    appearance.setOverride(Appearance::dark);
    EXPECT_EQ(appearance.appearance(), Appearance::dark);
    // Lifting the override brings back light, the last value heard from the portal, without
    // another signal.
    appearance.setOverride(std::nullopt);
    EXPECT_EQ(appearance.appearance(), Appearance::light);

    bus.unregisterService(portalService);
    bus.unregisterObject(portalPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
}

TEST(DesktopAppearance, withoutAPortalThePalettesLightnessDecides)
{
    // Naming a connection that was never opened gives one that is not connected.
    const QDBusConnection noBus(QStringLiteral("not connected"));
    const QPalette before = QGuiApplication::palette();
    QGuiApplication::setPalette(Palette::qtPalette(Appearance::dark));
    DesktopAppearance dark(noBus, QStringLiteral("org.freedesktop.portal.Desktop"));
    // The first object exists by now and must still say dark at the end: the palette counts as it
    // was when each object was made.
    QGuiApplication::setPalette(Palette::qtPalette(Appearance::light));
    DesktopAppearance light(noBus, QStringLiteral("org.freedesktop.portal.Desktop"));
    // Lets pending events run, so that a late reaction to the palette change would show in the
    // checks.
    QTest::qWait(50);
    EXPECT_EQ(dark.appearance(), Appearance::dark);
    EXPECT_EQ(light.appearance(), Appearance::light);
    EXPECT_FALSE(light.reducesMotion());
    QGuiApplication::setPalette(before);
}

} // namespace

#include "PaletteTests.moc"
