/*
 * Clicks through the settings window and its panes as a reader would, then checks three things:
 * what the widgets show, what the model holds and what reached the test service. The fixture
 * resets the stored reading and language choices, signs a model in on request and records the
 * links and windows the panes ask for instead of opening them. Sign-in, blocking and sending run
 * asynchronously, so tests either await the model's task or wait for a condition with the event
 * loop running. Widgets are found by object name, which makes those names part of what is tested.
 */
#include "support/ModelTestSupport.h"

#include <PellarX/components/ConfirmationAlert.h>
#include <PellarX/components/TextPromptModifier.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/ReadingSettings.h>
#include <PellarX/look/SymbolIcon.h>
#include <PellarX/model/AppModel.h>
#include <PellarX/settings/AboutPane.h>
#include <PellarX/settings/AccountPane.h>
#include <PellarX/settings/AppearancePane.h>
#include <PellarX/settings/ElidedLabel.h>
#include <PellarX/settings/FontChoiceCard.h>
#include <PellarX/settings/LanguagePane.h>
#include <PellarX/settings/SettingsTab.h>
#include <PellarX/settings/SettingsWindow.h>
#include <PellarX/settings/SuggestSheet.h>

#include <PellarKit/client/Defaults.h>
#include <PellarKit/localization/AppLanguage.h>
#include <PellarKit/client/ErrorText.h>
#include <PellarKit/localization/L10n.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include <cmath>

using namespace PellarX;
using namespace PellarKit;
using PellarTest::await;
using PellarXTest::ModelTest;

namespace {

// What the panes asked of the rest of the program.
struct Recorded {
    int mainWindow = 0;
    std::vector<QUrl> urls;
    std::vector<LegalKind> legal;
};

class SettingsTest : public ModelTest {
protected:
    // The base fixture is set up first. The three stored choices are then removed, because a size,
    // font or language left by an earlier run would change the defaults the tests expect, such as
    // size 16 and the classic font.
    void SetUp() override
    {
        ModelTest::SetUp();
        auto defaults = Defaults::standard();
        for (const char *key : {"readingSize", "readingFont", "app.language"})
            defaults.remove(QString::fromLatin1(key));
        defaults.sync();
        L10n::setLanguage(AppLanguage::en);
    }

    // The language is shared by the whole process, and one test here switches it to Japanese, so
    // it goes back to English for whichever test follows.
    void TearDown() override
    {
        L10n::setLanguage(AppLanguage::en);
        ModelTest::TearDown();
    }

    // The callbacks write into this fixture through its pointer, so a window given them must not
    // use them after the test has ended.
    SettingsActions actions()
    {
        SettingsActions given;
        given.openMainWindow = [this] { ++recorded.mainWindow; };
        given.openUrl = [this](const QUrl &url) { recorded.urls.push_back(url); };
        given.openLegal = [this](LegalKind kind) { recorded.legal.push_back(kind); };
        return given;
    }

    // The token must be known to the service before the model presents it. The await means the
    // sign-in has finished when this returns, though the author profile may still be on its way.
    void signIn(AppModel &model, const char *userId)
    {
        service().addToken(QStringLiteral("token-s"), QString::fromUtf8(userId));
        await(model.signIn(QStringLiteral("token-s"), std::nullopt));
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A missing name
    // is therefore reported by name, and null is returned.
    static QPushButton *button(QWidget &in, const char *name)
    {
        auto *found = in.findChild<QPushButton *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The marker keeps a missing label apart from one whose text is empty, so a renamed label
    // shows up plainly in the failed comparison.
    static QString labelText(QWidget &in, const char *name)
    {
        auto *found = in.findChild<QLabel *>(QString::fromLatin1(name));
        return found ? found->text() : QStringLiteral("<none>");
    }

    // Reads the titles from the tab widget itself, in display order, so that they can be checked
    // separately from the window's own list of tabs.
    static QStringList tabTitles(const SettingsWindow &window)
    {
        QStringList titles;
        for (int i = 0; i < window.tabWidget()->count(); ++i)
            titles << window.tabWidget()->tabText(i);
        return titles;
    }

    // GoogleTest builds a new fixture for each test, so the counts and lists start empty every
    // time.
    Recorded recorded;
};

TEST(SettingsTabs, onlyTheFiveWordsNameATab)
{
    for (const auto tab : SettingsTab::allCases())
        EXPECT_EQ(SettingsTab::fromRawValue(tab.rawValue()), tab);
    // Near misses: wrong case, nothing at all, a trailing space and a word that names no tab.
    // Matching is exact, with no trimming or case folding.
    for (const char *other : {"Account", "", "hidden ", "settings"})
        EXPECT_FALSE(SettingsTab::fromRawValue(QString::fromUtf8(other)).has_value()) << other;
}

TEST_F(SettingsTest, theHiddenAuthorsTabIsThereOnlyWhileSignedIn)
{
    AppModel model(environment());
    await(model.start());
    SettingsWindow window(model, actions());
    window.show();
    using T = SettingsTab;
    EXPECT_EQ(window.shownTabs(), (std::vector<SettingsTab>{T::account, T::look, T::language, T::about}));
    EXPECT_EQ(tabTitles(window),
              (QStringList{L("x.tab.account"), L("settings.look.title"), L("settings.lang.title"),
                           L("settings.about.title")}));
    // Signing in happens while the window is open, so the tab has to be inserted into a live tab
    // bar. It goes in second, and the selection stays on the account tab.
    signIn(model, "user-reader-1");
    EXPECT_EQ(window.shownTabs(), (std::vector<SettingsTab>{T::account, T::hidden, T::look, T::language, T::about}));
    EXPECT_EQ(window.tab(), T::account);
    // The hidden tab is selected just before it goes away, so this covers removing the tab that is
    // currently showing.
    window.setTab(T::hidden);
    model.setUser(std::nullopt);
    EXPECT_EQ(window.shownTabs().size(), 4u);
    EXPECT_EQ(window.width(), SettingsWindow::fixedWidth);
}

TEST_F(SettingsTest, oneWindowIsRaisedRatherThanASecondOpened)
{
    AppModel model(environment());
    SettingsWindow &first = SettingsWindow::open(model, actions());
    // Moves away from the first tab so that the second open can show it kept the window's state: a
    // rebuilt or reset window would not be on the about tab.
    first.setTab(SettingsTab::about);
    SettingsWindow &again = SettingsWindow::open(model, actions());
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(again.tab(), SettingsTab::about);
    first.close();
    // The wait runs the event loop until the closed window no longer counts as the current one.
    EXPECT_TRUE(QTest::qWaitFor([] { return SettingsWindow::current() == nullptr; }));
}

TEST_F(SettingsTest, signedOutTheAccountPaneAsksForSignInOnceStarted)
{
    AppModel model(environment());
    SettingsWindow window(model, actions());
    window.show();
    auto *signInButton = button(window, "accountSignIn");
    EXPECT_FALSE(signInButton->isEnabled()) << "the stored sign-in is still being restored";
    await(model.start());
    ASSERT_TRUE(signInButton->isEnabled());
    signInButton->click();
    EXPECT_EQ(recorded.mainWindow, 1);
    ASSERT_TRUE(model.signInRequest().has_value());
    // One click does two things: it asks for the main window and leaves a request in the model
    // giving the reason to show. There is no follow-up action, because nothing was interrupted by
    // the need to sign in.
    EXPECT_EQ(model.signInRequest()->reason, L("pellarx.me.signin.body"));
    EXPECT_FALSE(model.signInRequest()->then);
}

TEST_F(SettingsTest, theAuthorNameChangesThroughThePrompt)
{
    AppModel model(environment());
    signIn(model, "user-reader-1");
    SettingsWindow window(model, actions());
    window.show();
    auto *pane = window.findChild<AccountPane *>();
    // The author profile arrives after sign-in has completed. The name label and the change button
    // depend on it, so they are read only after this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.author().has_value(); }));
    EXPECT_EQ(labelText(window, "accountEmail"), QStringLiteral("reader@pellar.example"));
    EXPECT_EQ(labelText(window, "accountAuthorName"), model.author()->name);
    EXPECT_EQ(labelText(window, "accountAuthorCaption"), L("publish.author.hint"));
    ASSERT_TRUE(button(window, "accountChangeName")->isVisibleTo(&window));

    button(window, "accountChangeName")->click();
    QDialog *dialog = pane->prompt().dialog();
    ASSERT_NE(dialog, nullptr);
    auto *field = dialog->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), model.author()->name);
    // The padding is deliberate: the model, the label and the request body below must all hold the
    // bare name.
    field->setText(QStringLiteral("  Robin Wren \n"));
    dialog->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.author()->name == QStringLiteral("Robin Wren"); }));
    EXPECT_EQ(labelText(window, "accountAuthorName"), QStringLiteral("Robin Wren"));
    ASSERT_TRUE(model.toast().has_value());
    EXPECT_EQ(model.toast()->message, L("publish.author.saved"));
    // Exactly one request may go out, and it must carry the trimmed name rather than the text as
    // typed.
    const auto puts = requestsTo(QStringLiteral("PUT"), QStringLiteral("/notes/author"));
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_TRUE(puts[0].body.contains("\"name\":\"Robin Wren\"")) << puts[0].body.toStdString();

    // The articles link goes to the reader's published page on the site.
    button(window, "accountArticlesLink")->click();
    ASSERT_EQ(recorded.urls.size(), 1u);
    EXPECT_EQ(recorded.urls[0], QUrl(QStringLiteral("https://site.example/published")));
}

TEST_F(SettingsTest, withoutAnAuthorProfileTheRowShowsADash)
{
    AppModel model(environment());
    signIn(model, "user-quiet");
    SettingsWindow window(model, actions());
    window.show();
    // The expected outcome is that no profile turns up, which leaves no condition to wait for, so
    // a fixed time is allowed for a late answer.
    QTest::qWait(200);
    EXPECT_FALSE(model.author().has_value());
    EXPECT_EQ(labelText(window, "accountAuthorName"), QStringLiteral("—"));
    EXPECT_FALSE(button(window, "accountChangeName")->isVisibleTo(&window));
    EXPECT_EQ(labelText(window, "accountAuthorCaption"), L("pellarx.me.author.none"));
    button(window, "accountArticlesLink")->click();
    ASSERT_EQ(recorded.urls.size(), 1u);
    // Without a profile there is no published page to show, so the same link leads to the site's
    // front page instead of /published.
    EXPECT_EQ(recorded.urls[0], QUrl(QStringLiteral("https://site.example")));
}

TEST_F(SettingsTest, signingOutClearsEverythingEvenWhenTheServiceCannotBeReached)
{
    AppModel model(environment());
    signIn(model, "user-reader-1");
    await(model.block(QStringLiteral("user-mira-okafor"), QStringLiteral("Mira Okafor")));
    SettingsWindow window(model, actions());
    window.show();
    auto *pane = window.findChild<AccountPane *>();
    // Makes the service answer the sign-out call with 503. The checks below then show that
    // clearing the local state does not depend on that call succeeding.
    service().setFault(QByteArray(R"({"path": "/v1/apps/pellar/auth/sign-out", "kind": "status", "status": 503})"));

    button(window, "accountSignOut")->click();
    QMessageBox *box = pane->confirmation().box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), L("settings.signout.title"));
    QAbstractButton *confirm = nullptr;
    // The box is searched by button text, using the same lookup the pane's wording comes from, so
    // the test does not depend on the order of the buttons.
    for (auto *candidate : box->buttons()) {
        if (candidate->text() == L("nav.signout"))
            confirm = candidate;
    }
    ASSERT_NE(confirm, nullptr);
    confirm->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isSignedIn(); }));
    EXPECT_TRUE(model.blocked().empty());
    EXPECT_FALSE(model.author().has_value());
    // Looks at the stored token as well as the model's memory: one left behind could still be read
    // after the model is gone.
    EXPECT_FALSE(TokenStore::read(environment()).has_value());
    EXPECT_TRUE(button(window, "accountSignIn")->isVisibleTo(&window));
    // Four tabs again: the window has followed the model and dropped the hidden-authors tab.
    EXPECT_EQ(window.shownTabs().size(), 4u);
}

TEST_F(SettingsTest, deletingTheAccountHappensOnTheSite)
{
    AppModel model(environment());
    signIn(model, "user-reader-1");
    SettingsWindow window(model, actions());
    window.show();
    auto *pane = window.findChild<AccountPane *>();
    button(window, "accountDelete")->click();
    QMessageBox *box = pane->confirmation().box();
    ASSERT_NE(box, nullptr);
    for (auto *candidate : box->buttons()) {
        if (candidate->text() == L("pellarx.me.delete.go"))
            candidate->click();
    }
    // If no button in the box had matched, nothing would have been clicked and this count would be
    // zero, so it also covers the search above.
    ASSERT_EQ(recorded.urls.size(), 1u);
    EXPECT_EQ(recorded.urls[0], environment().deleteAccountURL());
    // Confirming only opens the page. The reader stays signed in, and no DELETE request is sent
    // from here.
    EXPECT_TRUE(model.isSignedIn());
    EXPECT_TRUE(requestsTo(QStringLiteral("DELETE"), QStringLiteral("/auth/account")).empty());
}

TEST_F(SettingsTest, aHiddenAuthorIsShownAgainThroughTheModel)
{
    AppModel model(environment());
    signIn(model, "user-reader-1");
    await(model.block(QStringLiteral("user-mira-okafor"), QStringLiteral("Mira Okafor")));
    SettingsWindow window(model, actions());
    window.show();
    window.setTab(SettingsTab::hidden);
    // Searches the widget tree again on each call, since the rows change with the model. It finds
    // children whether or not they are visible, so an empty result means the row has really gone
    // and is not merely hidden.
    auto names = [&] {
        QStringList shown;
        for (auto *label : window.findChildren<ElidedLabel *>(QStringLiteral("hiddenAuthorName")))
            shown << label->text();
        return shown;
    };
    ASSERT_EQ(names(), QStringList{QStringLiteral("Mira Okafor")});
    button(window, "hiddenAuthorShow")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.blocked().empty(); }));
    EXPECT_TRUE(names().isEmpty());
    EXPECT_EQ(labelText(window, "hiddenAuthorsEmpty"), L("pellarx.me.blocked.empty"));
    EXPECT_EQ(model.toast()->message, L("pellarx.me.blocked.undone", {{"name", QStringLiteral("Mira Okafor")}}));
}

TEST_F(SettingsTest, theLookPaneShowsTheStoredSizeWithoutWritingItBack)
{
    // A stored value, with an invalid QVariant standing for no value at all, and the whole number
    // the pane should show for it.
    struct Case {
        QVariant stored;
        int shown;
    };
    auto &settings = ReadingSettings::shared();
    // Fractions are cut off, not rounded: 16.5 shows 16, and 25.9 shows 25 where rounding would
    // give 26. A missing value, NaN and a word that is no number all fall back to 16.
    for (const auto &c : {Case{QVariant(), 16}, Case{16.5, 16}, Case{25.9, 25}, Case{std::nan(""), 16},
                          Case{QStringLiteral("big"), 16}}) {
        auto defaults = Defaults::standard();
        if (c.stored.isValid())
            defaults.set(QStringLiteral("readingSize"), c.stored);
        else
            defaults.remove(QStringLiteral("readingSize"));
        defaults.sync();
        AppearancePane pane(settings);
        pane.show();
        EXPECT_EQ(pane.findChild<QLabel *>(QStringLiteral("readingSizeNumber"))->text(), QString::number(c.shown))
            << c.stored.toString().toStdString();
        EXPECT_EQ(pane.findChild<QSlider *>()->value(), c.shown);
        // Compared as text because NaN is not equal to itself. The missing value compares as an
        // empty string, so a default written by the pane would be noticed too.
        EXPECT_EQ(Defaults::standard().value(QStringLiteral("readingSize")).toString(), c.stored.toString())
            << "opening the pane wrote the size";
    }

    AppearancePane pane(settings);
    pane.show();
    auto *classic = pane.findChild<FontChoiceCard *>(QStringLiteral("fontCard.classic"));
    auto *clear = pane.findChild<FontChoiceCard *>(QStringLiteral("fontCard.clear"));
    EXPECT_TRUE(classic->isSelected());
    EXPECT_FALSE(clear->isSelected());
    // One click must reach four places: the shared settings, the card that was clicked, the card
    // that loses the selection and the stored word.
    clear->click();
    EXPECT_EQ(settings.readingFont(), ReadingFont::clear);
    EXPECT_TRUE(clear->isSelected());
    EXPECT_FALSE(classic->isSelected());
    EXPECT_EQ(Defaults::standard().string(QStringLiteral("readingFont")), QStringLiteral("clear"));

    auto *slider = pane.findChild<QSlider *>();
    // The slider's range is 12 to 26, both ends included.
    EXPECT_EQ(slider->minimum(), 12);
    EXPECT_EQ(slider->maximum(), 26);
    slider->setValue(20);
    EXPECT_EQ(settings.readingSize(), 20);
    // A change from elsewhere (the View menu) moves the slider.
    settings.setReadingSize(13);
    // The opposite direction to the step above: the settings object changes first, and the open
    // pane follows without being rebuilt.
    EXPECT_EQ(slider->value(), 13);
    EXPECT_EQ(pane.findChild<QLabel *>(QStringLiteral("readingSizeNumber"))->text(), QStringLiteral("13"));
}

TEST_F(SettingsTest, theAutomaticLanguageIsNamedAfterWhatItGives)
{
    // Preferred languages are tried in order. For pt-BR then fr-CA, the first matches nothing on
    // offer and the second gives French; pt-BR alone runs out of choices and ends at English. The
    // name is written in the language it stands for.
    const std::vector<std::pair<QStringList, const char *>> cases = {
        {{QStringLiteral("zh-TW")}, "繁體中文"},
        {{QStringLiteral("pt-BR"), QStringLiteral("fr-CA")}, "Français"},
        {{QStringLiteral("pt-BR")}, "English"},
    };
    for (const auto &[preferred, name] : cases)
        EXPECT_EQ(LanguagePane::automaticText(preferred), L("settings.lang.auto", {{"name", QString::fromUtf8(name)}}));
}

TEST_F(SettingsTest, choosingALanguageStoresItAndReTranslatesTheOpenWindow)
{
    AppModel model(environment());
    SettingsWindow window(model, actions());
    window.show();
    auto *picker = window.findChild<QComboBox *>(QStringLiteral("languagePicker"));
    ASSERT_NE(picker, nullptr);
    // With nothing stored, the picker rests on the automatic entry, whose data is the word
    // "system" and not a language code.
    EXPECT_EQ(picker->currentData().toString(), QStringLiteral("system"));
    EXPECT_EQ(picker->count(), 10); // automatic, the divider, eight languages

    const int japanese = picker->findData(QStringLiteral("ja"));
    ASSERT_GE(japanese, 0);
    EXPECT_EQ(picker->itemText(japanese), QStringLiteral("日本語"));
    picker->setCurrentIndex(japanese);
    // Qt sends activated only when a user picks an entry, not when the index is set from code, so
    // the test emits it by hand.
    emit picker->activated(japanese);
    EXPECT_EQ(LanguagePane::storedChoice(), QStringLiteral("ja"));
    EXPECT_EQ(L10n::language(), AppLanguage::ja);
    EXPECT_EQ(tabTitles(window).first(), L("x.tab.account"));
    // The line above looks its text up in the current language on both sides, so it would also
    // hold if nothing had been translated. This one shows that the words really changed.
    EXPECT_NE(tabTitles(window).first(), QStringLiteral("Account"));
    EXPECT_EQ(window.windowTitle(), L("mac.settings.title"));
    EXPECT_EQ(button(window, "accountSignIn")->text(), L("pellarx.me.signin.title"));

    const int automatic = picker->findData(QStringLiteral("system"));
    picker->setCurrentIndex(automatic);
    emit picker->activated(automatic);
    EXPECT_EQ(LanguagePane::storedChoice(), QStringLiteral("system"));
    // Going back to automatic must also change the running language, to whatever is resolved when
    // no choice is given.
    EXPECT_EQ(L10n::language(), AppLanguage::resolved(std::nullopt));

    // A stored word that is no language selects nothing.
    auto defaults = Defaults::standard();
    defaults.set(QStringLiteral("app.language"), QStringLiteral("it"));
    defaults.sync();
    LanguagePane pane({});
    // The word is not in the picker's data, and -1 is Qt's index for no selection. The pane leaves
    // the choice blank instead of pretending that automatic was chosen.
    EXPECT_EQ(pane.picker()->currentIndex(), -1);
}

TEST_F(SettingsTest, theAboutPaneShowsTheVersionAndItsLinks)
{
    EXPECT_EQ(AboutPane::versionText(QStringLiteral("1.4"), QStringLiteral("27")), QStringLiteral("1.4 (27)"));
    // Each missing part becomes a dash of its own, so the shape "version (build)" is kept.
    EXPECT_EQ(AboutPane::versionText(std::nullopt, std::nullopt), QStringLiteral("- (-)"));

    AppModel model(environment());
    await(model.start());
    SettingsWindow window(model, actions());
    window.show();
    window.setTab(SettingsTab::about);
    EXPECT_EQ(labelText(window, "aboutVersion"), L("x.version", {{"version", AboutPane::versionText()}}));
    EXPECT_TRUE(AboutPane::versionText().startsWith(Distribution::currentVersion() + QStringLiteral(" (")));
    EXPECT_FALSE(button(window, "aboutSuggest")->isVisibleTo(&window)) << "signed out, no suggestions";
    button(window, "aboutRules")->click();
    button(window, "aboutTerms")->click();
    button(window, "aboutPrivacy")->click();
    button(window, "aboutContact")->click();
    // Four clicks give two links and two legal pages. Rules and contact go out as URLs, in the
    // order clicked, while terms and privacy ask the program to show a document.
    ASSERT_EQ(recorded.urls.size(), 2u);
    EXPECT_EQ(recorded.urls[0], environment().rulesURL());
    EXPECT_EQ(recorded.urls[1], QUrl(QStringLiteral("mailto:") + AboutPane::supportAddress()));
    EXPECT_EQ(recorded.legal, (std::vector<LegalKind>{LegalKind::terms, LegalKind::privacy}));
}

TEST_F(SettingsTest, linksLookLikeLinksDeletingLooksDestructiveAndEveryTabHasItsSymbol)
{
    AppModel model(environment());
    signIn(model, "user-reader-1");
    SettingsWindow window(model, actions());
    window.show();
    for (const char *link : {"accountArticlesLink", "aboutRules", "aboutTerms", "aboutPrivacy", "aboutContact"}) {
        EXPECT_TRUE(button(window, link)->font().underline()) << link;
        EXPECT_EQ(button(window, link)->cursor().shape(), Qt::PointingHandCursor) << link;
    }

    // The delete button's label is drawn in the error colour.
    const QColor error = resolved(Palette::error(), DesktopAppearance::shared().appearance());
    // Grabs the button as painted, because the colour that counts is the one that reaches the
    // screen and not the one a palette or style sheet names.
    const QImage drawn = button(window, "accountDelete")->grab().toImage();
    int reddish = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            // Each channel may differ by up to 23, which admits glyph edges that smoothing has
            // blended slightly with the background. More than ten such pixels are required, so a
            // few chance matches do not pass for a label.
            if (qAbs(pixel.red() - error.red()) < 24 && qAbs(pixel.green() - error.green()) < 24
                && qAbs(pixel.blue() - error.blue()) < 24)
                ++reddish;
        }
    }
    EXPECT_GT(reddish, 10);

    QTabWidget *tabs = window.tabWidget();
    // All five tabs are present because the reader is signed in, so the loop below covers the
    // hidden-authors icon too.
    ASSERT_EQ(tabs->count(), 5);
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_FALSE(tabs->tabIcon(i).pixmap(QSize(16, 16)).toImage().isNull()) << i;
    for (const auto tab : SettingsTab::allCases())
        EXPECT_TRUE(SymbolIcon::exists(QString::fromLatin1(tab.symbol()))) << tab.rawValue().toStdString();
}

TEST(SuggestSheetLimit, countsUserPerceivedCharactersAfterTrimming)
{
    const QString accented = QStringLiteral("e\u0301"); // one character, two code points
    EXPECT_FALSE(SuggestSheet::sendable(QStringLiteral(" \n\t ")));
    EXPECT_FALSE(SuggestSheet::sendable(QString()));
    EXPECT_TRUE(SuggestSheet::sendable(QStringLiteral("  a  ")));
    // This is 4000 UTF-16 units but 2000 characters as a reader counts them, so it is exactly at
    // the limit. Counting units or code points would refuse it.
    EXPECT_TRUE(SuggestSheet::sendable(accented.repeated(2000)));
    // The string is 2003 characters long, but the newline and the two spaces are trimmed before
    // counting, which leaves 2000.
    EXPECT_TRUE(
        SuggestSheet::sendable(QStringLiteral("\n") + QStringLiteral("x").repeated(2000) + QStringLiteral("  ")));
    EXPECT_FALSE(SuggestSheet::sendable(QStringLiteral("x").repeated(2001)));
    EXPECT_FALSE(SuggestSheet::sendable(accented.repeated(2001)));
}

TEST_F(SettingsTest, aSuggestionReachesTheServiceAndTheSheetSaysSo)
{
    AppModel model(environment());
    signIn(model, "user-reader-1");
    SettingsWindow window(model, actions());
    window.show();
    window.setTab(SettingsTab::about);
    auto *pane = window.findChild<AboutPane *>();
    ASSERT_TRUE(button(window, "aboutSuggest")->isVisibleTo(&window));
    button(window, "aboutSuggest")->click();
    SuggestSheet *sheet = pane->suggestSheet();
    ASSERT_NE(sheet, nullptr);
    auto *text = sheet->findChild<QPlainTextEdit *>(QStringLiteral("suggestText"));
    auto *send = sheet->findChild<QPushButton *>(QStringLiteral("suggestSend"));
    // The sheet opens empty, so there is nothing to send yet. The button then follows the text on
    // each change: off at 2001 characters, on for a padded sentence.
    EXPECT_FALSE(send->isEnabled());
    text->setPlainText(QStringLiteral("x").repeated(2001));
    EXPECT_FALSE(send->isEnabled());
    text->setPlainText(QStringLiteral("  A dark mode for the feed, please.\n"));
    EXPECT_TRUE(send->isEnabled());

    // A failure first: shown under the editor, the text kept.
    service().setFault(
        QByteArray(R"({"path": "/v1/apps/pellar/notes/suggestions", "kind": "status", "status": 500, "times": 1})"));
    // The fault is set for one time only, so this click fails with 500 and the second one, with
    // the same text, gets through.
    send->click();
    auto *error = sheet->findChild<QLabel *>(QStringLiteral("suggestError"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->isVisibleTo(sheet); }));
    EXPECT_EQ(error->text(), ErrorText::of(APIError(500, QStringLiteral("HTTP_500"))));
    // The editor keeps the spaces and the newline exactly as typed. Trimming applies to what is
    // sent, not to what the reader sees.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("  A dark mode for the feed, please.\n"));

    // Measured while the editor is still showing, as the yardstick for the smaller sheet checked
    // after sending.
    const int writingHeight = sheet->height();
    send->click();
    // Checked straight after the click, before the event loop runs again, so the error has to be
    // cleared within the click itself and not when the answer arrives.
    EXPECT_FALSE(error->isVisibleTo(sheet)) << "the error clears before the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->isSent(); }));
    EXPECT_TRUE(sheet->findChild<QLabel *>(QStringLiteral("suggestDone"))->isVisibleTo(sheet));
    // The done state is a line and a button: the sheet fits it.
    QCoreApplication::processEvents();
    EXPECT_LT(sheet->height(), writingHeight / 2);
    // Half the height alone could still leave spare room, so the sheet must also match its own
    // size hint exactly.
    EXPECT_EQ(sheet->height(), sheet->sizeHint().height());
    const auto posts = requestsTo(QStringLiteral("POST"), QStringLiteral("/notes/suggestions"));
    // Both attempts reached the service, the failed one first, so index 1 is the one that was
    // accepted.
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_TRUE(posts[1].body.contains("\"body\":\"A dark mode for the feed, please.\""))
        << posts[1].body.toStdString();
    EXPECT_TRUE(posts[1].body.contains("\"locale\":\"en\""));
    auto *close = sheet->findChild<QPushButton *>(QStringLiteral("suggestClose"));
    EXPECT_TRUE(close->isDefault());
    close->click();
    // The pane must forget the closed sheet, or a later click on the suggest button could meet the
    // finished one. The wait gives the event loop time for that.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->suggestSheet() == nullptr; }));
}

} // namespace
