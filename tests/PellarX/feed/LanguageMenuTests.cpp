/*
 * Checks the menu that picks the language of the feed: which entries it lists, how they are named,
 * how the current choice is marked and how a pick is reported. Each menu gets a callback that
 * returns the system language, so the result does not depend on the machine. The interface
 * language is shared by the whole process, so a test that changes it sets English again at its
 * end.
 */
#include <PellarX/feed/LanguageMenu.h>

#include <PellarKit/localization/L10n.h>
#include <PellarKit/publishing/PublishLanguages.h>

#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace PellarX;

namespace {

// Looks an entry up by its data, not by its text, because the text changes with the interface
// language. An unknown choice gives a null pointer.
QAction *entry(LanguageMenu &menu, const QString &choice)
{
    for (auto *action : menu.actions()) {
        if (!action->isSeparator() && action->data().toString() == choice)
            return action;
    }
    return nullptr;
}

// Returns a list, not a single word, so that two marks at once or none would show up in the
// comparison.
QStringList checked(LanguageMenu &menu)
{
    QStringList words;
    for (auto *action : menu.actions()) {
        if (action->isChecked())
            words.push_back(action->data().toString());
    }
    return words;
}

} // namespace

TEST(LanguageMenu, entriesNameTheSystemLanguageThenAllThenEveryPublishingLanguage)
{
    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
    LanguageMenu menu([] { return QStringLiteral("de"); });
    QStringList expected{QStringLiteral("auto"), QStringLiteral("all")};
    expected += PellarKit::publishLanguages();
    EXPECT_EQ(menu.choices(), expected);
    EXPECT_EQ(entry(menu, QStringLiteral("auto"))->text(), QStringLiteral("System (German)"));
    EXPECT_EQ(entry(menu, QStringLiteral("ja"))->text(), QStringLiteral("Japanese"));
    // The separator sits between "all" and the languages.
    EXPECT_TRUE(menu.actions().at(2)->isSeparator());

    // The same menu object has to rename its entries when the language changes; it is not built
    // again.
    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::fr);
    const auto autoText = entry(menu, QStringLiteral("auto"))->text();
    EXPECT_TRUE(autoText.startsWith(QStringLiteral("Système ("))) << autoText.toStdString();
    EXPECT_TRUE(autoText.contains(PellarKit::languageName(QStringLiteral("de")))) << autoText.toStdString();
    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
}

TEST(LanguageMenu, marksTheChoiceAndReportsAPick)
{
    LanguageMenu menu([] { return QStringLiteral("en"); });
    menu.setChoice(QStringLiteral("ja"));
    EXPECT_EQ(checked(menu), QStringList{QStringLiteral("ja")});
    // No entry carries this code, so the mark on "ja" must go and no other entry takes it.
    menu.setChoice(QStringLiteral("tlh"));
    EXPECT_TRUE(checked(menu).isEmpty());

    QSignalSpy chosen(&menu, &LanguageMenu::chosen);
    entry(menu, QStringLiteral("all"))->trigger();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("all"));
    EXPECT_EQ(checked(menu), QStringList{QStringLiteral("all")});
    // Survives a change of the interface language.
    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::ja);
    EXPECT_EQ(checked(menu), QStringList{QStringLiteral("all")});
    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
}
