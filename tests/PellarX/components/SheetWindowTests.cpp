/*
 * Opens the sheets, alerts and settings windows over a real window and measures their modality,
 * buttons, title and place. offMiddle works out how far a window is from where it belongs, and
 * expectSheetOf adds the rules shared by sheets and alerts, so the table test and the sign-in test
 * hold their dialogs to the same standard. Settings are checked only for their place and for the
 * keys that close them. Positions and sizes are read after a wait for the window to be shown,
 * because they are not settled before that.
 */
#include "support/ModelTestSupport.h"

#include <PellarX/account/SignInSheet.h>
#include <PellarX/app/ReaderApp.h>
#include <PellarX/components/ConfirmationAlert.h>
#include <PellarX/components/TextPromptModifier.h>
#include <PellarX/feed/MainWindow.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/model/AppModel.h>
#include <PellarX/model/LastSignIn.h>
#include <PellarX/reading/ReportSheet.h>
#include <PellarX/settings/SettingsWindow.h>
#include <PellarX/settings/SuggestSheet.h>

#include <PellarKit/client/Defaults.h>
#include <PellarKit/localization/L10n.h>

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>

using namespace PellarX;
using PellarKit::L;
using PellarXTest::ModelTest;

namespace {

class SheetWindowTest : public ModelTest {};

// How far a window is from the middle of another, where the screen lets it
// be there (the offscreen screen is smaller than the main window).
QPoint offMiddle(const QWidget &shown, const QWidget &window)
{
    QRect expected = shown.frameGeometry();
    // The wanted frame keeps the size of the shown one and is only moved. A frame 420 wide over
    // one that is 700 wide and starts at x 60 belongs at x 200, since 140 are left over on each
    // side.
    expected.moveCenter(window.frameGeometry().center());
    const QRect room = window.screen()->availableGeometry();
    // qBound needs a lower limit that is not above the upper one. For a dialog wider than the
    // screen, say 900 on 800, the right limit would be negative, so the inner qMax raises it to
    // the left edge and the dialog is expected there.
    expected.moveLeft(qBound(room.left(), expected.left(), qMax(room.left(), room.right() - expected.width())));
    expected.moveTop(qBound(room.top(), expected.top(), qMax(room.top(), room.bottom() - expected.height())));
    // Zero is the exact middle; a positive x or y means too far right or too low.
    return shown.frameGeometry().topLeft() - expected.topLeft();
}

// Sheets and alerts are dialogs of their window: modal for it alone, with a
// close button but no minimise or maximise, titled for their purpose, in the
// middle of it.
void expectSheetOf(QDialog &sheet, const QWidget &window, const QString &title, const char *what)
{
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal) << what;
    // The parent may be any widget inside the window, so the comparison is made with the parent's
    // top-level window.
    EXPECT_EQ(sheet.parentWidget()->window(), &window) << what;
    const Qt::WindowFlags flags = sheet.windowFlags();
    // The type is a value within the mask, and types such as Qt::Dialog and Qt::Window share bits.
    // Testing single flags would therefore accept other types, so the masked value is compared as
    // a whole.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog) << what;
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << what << ": the desktop would add its own buttons";
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint)) << what;
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << what;
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << what;
    EXPECT_EQ(sheet.windowTitle(), title) << what;
    // Without this, a looked-up title that is empty on both sides would pass the comparison above.
    EXPECT_FALSE(sheet.windowTitle().isEmpty()) << what;
    // A failed ASSERT leaves only this helper; the calling test goes on with its next step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isVisible(); })) << what;
    const QPoint offset = offMiddle(sheet, window);
    // The two pixels, taken over both axes together, leave room for rounding when odd sizes are
    // halved.
    EXPECT_LE(offset.manhattanLength(), 2) << what << " is off the middle by " << offset.x() << ", " << offset.y();
}

// One row of the table: the name goes into failure messages, the title is what the open dialog
// must show.
struct SheetCase {
    const char *name;
    QString title;
    // Opens the sheet over the window and gives it.
    std::function<QDialog *(QWidget &window, AppModel &model)> open;
};

TEST_F(SheetWindowTest, sheetsAndAlertsAreModalDialogsOfTheirWindowInItsMiddle)
{
    // The model is declared before the window and so outlives it, along with the sheets that are
    // children of the window.
    AppModel model(environment());
    QWidget window;
    window.setGeometry(60, 40, 700, 520);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // These two own the dialogs they hand out, so they live outside the table: the dialog must
    // still exist after open has returned.
    auto prompts = std::make_unique<TextPromptModifier>(window);
    auto alerts = std::make_unique<ConfirmationAlert>(window);
    PellarKit::XArticle article;
    article.id = QStringLiteral("article-1");
    article.title = QStringLiteral("An article");
    const SheetCase cases[] = {
        {"report sheet", L("x.report"),
         [&](QWidget &parent, AppModel &m) -> QDialog * {
             auto *sheet = new ReportSheet(m, article, &parent);
             sheet->show();
             return sheet;
         }},
        {"suggestion sheet", L("suggest.title"),
         [](QWidget &parent, AppModel &) -> QDialog * {
             // The co_return makes this lambda a coroutine, so it gives back a real task that does
             // nothing.
             auto *sheet = new SuggestSheet([](QString) -> QCoro::Task<void> { co_return; }, &parent);
             sheet->show();
             return sheet;
         }},
        {"text prompt", QStringLiteral("Author name"),
         [&](QWidget &, AppModel &) -> QDialog * {
             prompts->setPrompt(TextPrompt(QStringLiteral("Author name"), QString(), QStringLiteral("Robin"),
                                           QStringLiteral("Save"), [](const QString &) {}));
             return prompts->dialog();
         }},
        {"confirmation", QStringLiteral("Sign out?"),
         [&](QWidget &, AppModel &) -> QDialog * {
             alerts->setConfirmation(
                 Confirmation(QStringLiteral("Sign out?"), std::nullopt, QStringLiteral("Sign out"), false, [] {}));
             return alerts->box();
         }},
    };
    for (const auto &c : cases) {
        QDialog *sheet = c.open(window, model);
        // Stops before a missing dialog is dereferenced in the next line.
        ASSERT_NE(sheet, nullptr) << c.name;
        expectSheetOf(*sheet, window, c.title, c.name);
        // Each sheet is closed, and pending events are handled, before the next one opens, so that
        // no earlier modal dialog still covers the window.
        sheet->reject();
        QCoreApplication::processEvents();
    }
}

// A short question does not shrink its alert to a column: the window
// manager would cut the alert's title and the explanation would wrap at
// every few words.
TEST_F(SheetWindowTest, anAlertWithAShortQuestionKeepsAnAlertsWidth)
{
    QWidget window;
    window.setGeometry(60, 40, 700, 520);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ConfirmationAlert alerts(window);
    alerts.setConfirmation(Confirmation(QStringLiteral("Hide Mira?"),
                                        QStringLiteral("You will no longer see their articles in your feed. You can "
                                                       "show them again in Settings."),
                                        QStringLiteral("Hide Author"), true, [] {}));
    QDialog *box = alerts.box();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->isVisible(); }));
    EXPECT_GE(box->width(), 360);
    box->reject();
}

TEST_F(SheetWindowTest, theSignInSheetIs420WideInTheMiddleOfTheMainWindow)
{
    ReaderApp reader(environment());
    MainWindow &main = reader.openMainWindow();
    main.move(100, 80);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The request goes to the model and not to the window. The main window has to react to it and
    // open the sheet, which is why the test waits for signInSheet.
    reader.model().setSignIn(SignInRequest{QUuid::createUuid(), QStringLiteral("Sign in to hide authors."), {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.signInSheet() != nullptr; }));
    QDialog &sheet = *main.signInSheet();
    expectSheetOf(sheet, main, L("pellarx.me.signin.title"), "sign-in sheet");
    EXPECT_EQ(sheet.width(), 420);
}

TEST_F(SheetWindowTest, settingsOpenInTheMiddleOfTheMainWindowAndCloseWithTheirKeys)
{
    ReaderApp reader(environment());
    MainWindow &main = reader.openMainWindow();
    main.move(240, 60);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QWidget &settings = reader.openSettings();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    const QPoint offset = offMiddle(settings, main);
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << ", " << offset.y();

    struct KeyCase {
        const char *name;
        QKeySequence key;
    };
    const KeyCase keys[] = {{"Escape", QKeySequence(Qt::Key_Escape)}, {"Ctrl+W", QKeySequence(Qt::CTRL | Qt::Key_W)}};
    for (const auto &k : keys) {
        // Two keys on two windows make four rounds. Each round opens its window again, because the
        // round before has closed one.
        for (const bool legal : {false, true}) {
            // A window may be deleted when it closes. The QPointer then turns null, and the wait
            // below counts both a deleted and a hidden window as closed.
            QPointer<QWidget> shown = legal ? &reader.openLegal(PellarKit::LegalKind::terms) : &reader.openSettings();
            shown->activateWindow();
            // Shortcuts reach only the active window, so a key sent earlier could be lost.
            ASSERT_TRUE(QTest::qWaitForWindowActive(shown)) << k.name;
            QTest::keySequence(shown, k.key);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }))
                << k.name << (legal ? " leaves the legal window open" : " leaves the settings open");
        }
    }
}

TEST_F(SheetWindowTest, theLastUsedBadgeIsACapsuleOfItsOwnHeightInsideTheEmailButton)
{
    // Stored before a sheet is built, so that the sheet finds a last sign-in to mark.
    LastSignIn::remember(QStringLiteral("reader@pellar.example"));
    AppModel model(environment());
    QWidget window;
    window.show();
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        DesktopAppearance::shared().setOverride(appearance);
        // A fresh sheet for each appearance. It is destroyed at the end of the round, before its
        // parent window, so it is not deleted twice.
        SignInSheet sheet(model, QStringLiteral("Sign in to read on."), {}, &window);
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        QLabel *badge = nullptr;
        // The badge is found by its text; labels with that text that are hidden within the sheet
        // do not count.
        for (auto *label : sheet.findChildren<QLabel *>()) {
            if (label->text() == L("login.last") && label->isVisibleTo(&sheet))
                badge = label;
        }
        ASSERT_NE(badge, nullptr);
        auto *button = qobject_cast<QWidget *>(badge->parent());
        ASSERT_NE(button, nullptr);
        // The badge may be 6 pixels taller than its line of text and must be more than 12 lower
        // than the button. In a button 44 high it can be 31 at most, so it cannot be stretched to
        // fill it.
        EXPECT_LE(badge->height(), badge->fontMetrics().height() + 6);
        EXPECT_LT(badge->height(), button->height() - 12);
        // A child's geometry is given in its parent's coordinates, so it can be compared with the
        // button's rect without mapping.
        EXPECT_LE(qAbs(badge->geometry().center().y() - button->rect().center().y()), 1);
        EXPECT_TRUE(button->rect().contains(badge->geometry()));
    }
    // The appearance override and the stored sign-in are shared by the whole process and would
    // otherwise reach later tests.
    DesktopAppearance::shared().setOverride(std::nullopt);
    PellarKit::Defaults::standard().remove(QString::fromLatin1(LastSignIn::storageKey));
}

} // namespace
