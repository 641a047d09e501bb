/*
 * Checks the reader's commands without a window: the actions are triggered directly, and hooks
 * record what they announce. The reading size travels through a settings file in a temporary
 * folder, so each step is judged by the value that was stored and by the value that was announced.
 * The second test puts the commands into a menu bar and checks that shortcuts are set and texts
 * follow the interface language.
 */
#include <PellarX/feed/ReaderCommands.h>

#include <PellarKit/localization/L10n.h>

#include <QAction>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace PellarX;

namespace {

class ReaderCommandsTest : public ::testing::Test {
protected:
    // Each call makes a new object on the same file, so the test and the commands share values
    // through the file.
    PellarKit::Defaults defaults() const { return PellarKit::Defaults(dir.filePath(QStringLiteral("reader.ini"))); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ReaderCommandsTest, sizeCommandsStepWithinTheirBounds)
{
    int refreshed = 0;
    std::vector<double> announced;
    ReaderCommands::Hooks hooks;
    hooks.refresh = [&] { ++refreshed; };
    hooks.readingSizeChanged = [&](double size) { announced.push_back(size); };
    ReaderCommands commands(defaults(), hooks);

    struct Case {
        std::optional<double> stored;
        QAction *action;
        double expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A step is limited only in its own direction. Bigger cuts 25.5 + 1 to 26 and smaller lifts
    // 12.5 - 1 to 12, but 30 goes down to 29 and 10 up to 11, though both lie outside 12 to 26. A
    // missing value and NaN count as 16, giving 17 and 15.
    for (const auto &c : std::vector<Case>{{26, commands.bigger(), 26},
                                           {25.5, commands.bigger(), 26},
                                           {10, commands.bigger(), 11},
                                           {12, commands.smaller(), 12},
                                           {12.5, commands.smaller(), 12},
                                           {30, commands.smaller(), 29},
                                           {22, commands.actualSize(), 16},
                                           {std::nullopt, commands.bigger(), 17},
                                           {nan, commands.smaller(), 15}}) {
        auto store = defaults();
        if (c.stored)
            store.set(QStringLiteral("readingSize"), *c.stored);
        else
            store.remove(QStringLiteral("readingSize"));
        // Writes the value out before the trigger, since the command reads it through its own
        // object.
        store.sync();
        c.action->trigger();
        EXPECT_EQ(defaults().number(QStringLiteral("readingSize")), c.expected)
            << (c.stored ? *c.stored : -1) << " " << c.action->objectName().toStdString();
        EXPECT_EQ(announced.back(), c.expected);
    }
    commands.refresh()->trigger();
    commands.refresh()->trigger();
    EXPECT_EQ(refreshed, 2);
}

TEST_F(ReaderCommandsTest, shortcutsAndMenusFollowTheInterfaceLanguage)
{
    ReaderCommands commands(defaults(), {});
    QMenuBar bar;
    commands.install(&bar);
    EXPECT_EQ(commands.refresh()->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_TRUE(commands.bigger()->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl++"))));
    // Where plus is the shifted equals key, this lets the command work without Shift.
    EXPECT_TRUE(commands.bigger()->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+="))));
    EXPECT_EQ(commands.smaller()->shortcut(), QKeySequence(QStringLiteral("Ctrl+-")));
    EXPECT_EQ(commands.actualSize()->shortcut(), QKeySequence(QStringLiteral("Ctrl+0")));
    EXPECT_EQ(commands.settings()->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));

    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::de);
    // The same action pointers are used again after the next language change, so the menus must be
    // renamed in place.
    const auto menus = bar.actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[1]->text(), PellarKit::L("mac.menu.view"));
    EXPECT_EQ(commands.refresh()->text(), QStringLiteral("Aktualisieren"));
    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
    EXPECT_EQ(commands.refresh()->text(), QStringLiteral("Refresh"));
    EXPECT_EQ(menus[0]->text(), QStringLiteral("File"));
}
