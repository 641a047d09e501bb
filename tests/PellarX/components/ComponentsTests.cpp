/*
 * Shows the shared widgets, finds their parts by object name and drives them with simulated clicks
 * and keys, then checks texts, order, visibility and how often callbacks run. Prompts and
 * confirmations follow one path: setting a value opens a dialog, and a button or key closes it,
 * clears the value and may run the callback. Other tests compare painted pixels or call the static
 * geometry functions directly. App language and the appearance override are shared by the whole
 * process, so tests that switch away from the usual values put them back at the end.
 */
#include <PellarX/components/AppMark.h>
#include <PellarX/components/AppearsLate.h>
#include <PellarX/components/ConfirmationAlert.h>
#include <PellarX/components/ProblemView.h>
#include <PellarX/components/ReadingColumn.h>
#include <PellarX/components/SkeletonLines.h>
#include <PellarX/components/SkeletonRows.h>
#include <PellarX/components/StateMessage.h>
#include <PellarX/components/TextPromptModifier.h>
#include <PellarX/look/ButtonStyle.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>

#include <PellarKit/client/APIError.h>
#include <PellarKit/client/ErrorText.h>
#include <PellarKit/localization/L10n.h>

#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace PellarX;

namespace {

// Computes the colour seen when a translucent fill lies over an opaque one, channel by channel. At
// opacity 0.45, a channel of 100 over 200 gives 45 + 110 = 155.
QColor blend(const QColor &top, const QColor &bottom, double opacity)
{
    const auto mix = [opacity](int a, int b) { return static_cast<int>(std::lround(a * opacity + b * (1 - opacity))); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()));
}

// Allows each channel to be off by 3, which absorbs rounding during painting. A failure prints the
// role and the colour actually found.
void expectNear(const QColor &actual, const QColor &expected, const char *what)
{
    EXPECT_NEAR(actual.red(), expected.red(), 3) << what << " " << actual.name().toStdString();
    EXPECT_NEAR(actual.green(), expected.green(), 3) << what << " " << actual.name().toStdString();
    EXPECT_NEAR(actual.blue(), expected.blue(), 3) << what << " " << actual.name().toStdString();
}

TEST(ButtonStyles, opacityByState)
{
    // The two flags are enabled, then pressed. Disabled wins over pressed: a primary button stays
    // at 0.45 either way. A disabled secondary button keeps full opacity.
    EXPECT_EQ(ButtonStyle::opacity(ButtonStyle::Role::primary, true, false), 1);
    EXPECT_EQ(ButtonStyle::opacity(ButtonStyle::Role::primary, true, true), 0.75);
    EXPECT_EQ(ButtonStyle::opacity(ButtonStyle::Role::primary, false, false), 0.45);
    EXPECT_EQ(ButtonStyle::opacity(ButtonStyle::Role::primary, false, true), 0.45);
    EXPECT_EQ(ButtonStyle::opacity(ButtonStyle::Role::secondary, false, false), 1);
    EXPECT_EQ(ButtonStyle::opacity(ButtonStyle::Role::secondary, true, true), 0.75);
}

TEST(ButtonStyles, fillTheWidthAtLeast34HighInTheirColours)
{
    // Pins the appearance, so that the painted colours and the ones resolved below come from the
    // same variant.
    DesktopAppearance::shared().setOverride(Appearance::light);
    QWidget panel;
    // Gives the panel a known background, because the disabled primary button lets it show through
    // and its expected colour is blended with it.
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    const QColor paper = resolved(Palette::paper(), Appearance::light);
    palette.setColor(QPalette::Window, paper);
    panel.setPalette(palette);
    auto *layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *primary = new QPushButton(QStringLiteral("Go"));
    auto *disabled = new QPushButton(QStringLiteral("Go"));
    auto *secondary = new QPushButton(QStringLiteral("Back"));
    auto *secondaryOff = new QPushButton(QStringLiteral("Back"));
    ButtonStyle::apply(*primary, ButtonStyle::Role::primary);
    ButtonStyle::apply(*disabled, ButtonStyle::Role::primary);
    ButtonStyle::apply(*secondary, ButtonStyle::Role::secondary);
    ButtonStyle::apply(*secondaryOff, ButtonStyle::Role::secondary);
    // Disabled after the style was applied, so the style has to follow later changes of state.
    disabled->setEnabled(false);
    secondaryOff->setEnabled(false);
    for (auto *button : {primary, disabled, secondary, secondaryOff})
        layout->addWidget(button);
    panel.resize(300, 200);
    panel.show();
    // Lets pending layout and paint events run before sizes and pixels are read.
    QCoreApplication::processEvents();
    for (auto *button : {primary, disabled, secondary, secondaryOff}) {
        EXPECT_EQ(button->width(), 300);
        EXPECT_GE(button->height(), 34);
    }
    const QImage image = panel.grab().toImage();
    const auto at = [&image](QWidget *button) {
        // Samples 20 pixels in from the left at mid-height. In a 300 wide button this point is
        // clear of both the corners and the short centred label.
        return image.pixelColor(button->geometry().left() + 20, button->geometry().center().y());
    };
    const QColor accent = resolved(Palette::accent(), Appearance::light);
    const QColor card = resolved(Palette::card(), Appearance::light);
    expectNear(at(primary), accent, "primary");
    expectNear(at(disabled), blend(accent, paper, 0.45), "disabled primary");
    expectNear(at(secondary), card, "secondary");
    expectNear(at(secondaryOff), card, "disabled secondary keeps its strength");
    // Removes the override, so later tests do not inherit the light appearance.
    DesktopAppearance::shared().setOverride(std::nullopt);
}

TEST(StateMessage, showsOnlyWhatItHasInOrder)
{
    // The tags in the text must be displayed as typed, not interpreted as formatting.
    StateMessage bare(QStringLiteral("<b>Nothing</b> here"));
    bare.resize(500, 400);
    bare.show();
    auto *title = bare.findChild<QLabel *>(QStringLiteral("stateTitle"));
    auto *text = bare.findChild<QLabel *>(QStringLiteral("stateText"));
    auto *button = bare.findChild<QPushButton *>(QStringLiteral("stateAction"));
    EXPECT_FALSE(title->isVisible());
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_EQ(text->text(), u"<b>Nothing</b> here");
    const QPoint centre = text->mapTo(&bare, text->rect().center());
    // Half of 500 by 400 is 250, 200. With title and button hidden, the text alone sits in the
    // middle; the vertical check is looser, at 12 pixels.
    EXPECT_NEAR(centre.x(), 250, 2);
    EXPECT_NEAR(centre.y(), 200, 12);

    int runs = 0;
    StateMessage full(QStringLiteral("Text"), QStringLiteral("Title"),
                      StateMessage::Action{QStringLiteral("Act"), [&runs] { ++runs; }});
    full.resize(800, 600);
    full.show();
    QCoreApplication::processEvents();
    auto *fullTitle = full.findChild<QLabel *>(QStringLiteral("stateTitle"));
    auto *fullText = full.findChild<QLabel *>(QStringLiteral("stateText"));
    auto *fullButton = full.findChild<QPushButton *>(QStringLiteral("stateAction"));
    // Positions are mapped to the message itself, so the labels and the button are compared in one
    // coordinate system whatever their parents are.
    EXPECT_LT(fullTitle->mapTo(&full, QPoint()).y(), fullText->mapTo(&full, QPoint()).y());
    EXPECT_LT(fullText->mapTo(&full, QPoint()).y(), fullButton->mapTo(&full, QPoint()).y());
    EXPECT_LE(fullText->width(), StateMessage::maximumWidth);
    QTest::mouseClick(fullButton, Qt::LeftButton);
    // The second press shows that the action is kept after its first run.
    QTest::mouseClick(fullButton, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
}

TEST(StateMessage, aLongTextWrapsWithinItsWidthAndIsShownWhole)
{
    const QString longText
        = QStringLiteral("A sentence long enough to wrap onto a few lines inside the message. ").repeated(4);
    StateMessage message(longText, QStringLiteral("Title"));
    message.resize(600, 500);
    message.show();
    QCoreApplication::processEvents();
    auto *text = message.findChild<QLabel *>(QStringLiteral("stateText"));
    // The height is compared with what the label needs at the width it really got, so a clipped
    // last line fails.
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    // More than three line heights proves that the text wrapped, without fixing an exact line
    // count that would vary with the font.
    EXPECT_GT(text->height(), 3 * text->fontMetrics().height());
}

TEST(ProblemView, headingErrorTextAndARetryThatRunsEachPress)
{
    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
    // Errors are passed as exception pointers, so one view can take service errors and other
    // exceptions alike.
    const auto error = std::make_exception_ptr(PellarKit::APIError(404, QStringLiteral("NOTES_NOT_FOUND")));
    int retries = 0;
    ProblemView view(error, [&retries] { ++retries; });
    view.resize(500, 400);
    view.show();
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("stateTitle"))->text(), PellarKit::L("error.title"));
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("stateText"))->text(), PellarKit::ErrorText::of(error));
    // Ties the error code to its own message. Without this, the comparison above would also pass
    // with the generic text.
    EXPECT_EQ(PellarKit::ErrorText::of(error), PellarKit::L("error.not_found"));
    auto *retry = view.findChild<QPushButton *>(QStringLiteral("stateAction"));
    EXPECT_EQ(retry->text(), PellarKit::L("error.retry"));
    // A lookup that merely returned its key would satisfy the line above, so this rules it out.
    EXPECT_NE(retry->text(), u"error.retry");
    QTest::mouseClick(retry, Qt::LeftButton);
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(retries, 2);

    // The open view must update its button when the language changes.
    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::de);
    EXPECT_EQ(retry->text(), PellarKit::L("error.retry"));
    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
}

struct ProblemCase {
    const char *name;
    std::exception_ptr error;
    // No value means the title must be hidden.
    std::optional<QString> title;
    QString text;
};

TEST(ProblemView, aFailureWithoutWordsOfItsOwnIsSaidOnce)
{
    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
    using PellarKit::APIError;
    // A known code gives its localized text, and an unknown one falls back to the service's own
    // words, trimmed: " The database is down. " loses its outer spaces. With neither, the generic
    // text stands alone and the title is hidden, as for an exception that is not a service error.
    const ProblemCase cases[] = {
        {"known code", std::make_exception_ptr(APIError(404, QStringLiteral("NOTES_NOT_FOUND"))),
         PellarKit::L("error.title"), PellarKit::L("error.not_found")},
        {"unknown code with the service's words",
         std::make_exception_ptr(APIError(500, QStringLiteral("SERVER_DOWN"), QStringLiteral(" The database is down. "))),
         PellarKit::L("error.title"), QStringLiteral("The database is down.")},
        {"unknown code without words", std::make_exception_ptr(APIError(500, QStringLiteral("SERVER_DOWN"))),
         std::nullopt, PellarKit::L("error.generic")},
        {"not a service error", std::make_exception_ptr(std::runtime_error("decoding")), std::nullopt,
         PellarKit::L("error.generic")},
    };
    for (const auto &c : cases) {
        ProblemView view(c.error, [] {});
        view.resize(500, 400);
        view.show();
        auto *title = view.findChild<QLabel *>(QStringLiteral("stateTitle"));
        const auto *text = view.findChild<QLabel *>(QStringLiteral("stateText"));
        // Asks whether the title would be visible with its view, so the answer does not depend on
        // the window's own state.
        EXPECT_EQ(title->isVisibleTo(&view), c.title.has_value()) << c.name;
        if (c.title) {
            EXPECT_EQ(title->text(), *c.title) << c.name;
        }
        EXPECT_EQ(text->text(), c.text) << c.name;
    }
}

// Holds one owner window and one modifier bound to it. The owner is declared first, so it is built
// before the modifier and destroyed after it.
class TextPromptTest : public ::testing::Test {
protected:
    QWidget owner;
    TextPromptModifier modifier{owner};
    QStringList submitted;

    void SetUp() override { owner.show(); }

    // Builds a prompt whose callback appends to the submitted list. That list therefore records
    // both what was submitted and how many times.
    TextPrompt prompt(QString value)
    {
        return TextPrompt(QStringLiteral("Rename"), QStringLiteral("Name"), std::move(value), QStringLiteral("Save"),
                          [this](const QString &text) { submitted.append(text); });
    }
    // Looks the field up in the current dialog on each call, since a new prompt may bring a new
    // dialog. A prompt must be open when this or button() is called.
    QLineEdit *field() const { return modifier.dialog()->findChild<QLineEdit *>(QStringLiteral("textPromptField")); }
    QPushButton *button(const char *name) const
    {
        return modifier.dialog()->findChild<QPushButton *>(QString::fromLatin1(name));
    }
};

TEST_F(TextPromptTest, opensWithItsValueAndSubmitsTheTrimmedText)
{
    modifier.setPrompt(prompt(QStringLiteral("word")));
    ASSERT_TRUE(modifier.dialog());
    EXPECT_EQ(field()->text(), u"word");
    EXPECT_EQ(field()->placeholderText(), u"Name");
    EXPECT_EQ(button("textPromptConfirm")->text(), u"Save");
    EXPECT_EQ(button("textPromptCancel")->text(), PellarKit::L("cancel"));
    // Outer spaces and the newline are removed, while the space between the words stays.
    field()->setText(QStringLiteral("  hello world\n"));
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{QStringLiteral("hello world")});
    // Submitting also clears the prompt, which is how the modifier shows that nothing is open.
    EXPECT_FALSE(modifier.prompt());
}

TEST_F(TextPromptTest, anEmptyTextOrCancelSubmitsNothingAndClears)
{
    modifier.setPrompt(prompt(QStringLiteral("word")));
    // Whitespace alone trims to nothing, so confirming closes the prompt without calling the
    // callback.
    field()->setText(QStringLiteral(" \t "));
    QTest::mouseClick(button("textPromptConfirm"), Qt::LeftButton);
    EXPECT_FALSE(modifier.prompt());
    modifier.setPrompt(prompt(QStringLiteral("word")));
    QTest::mouseClick(button("textPromptCancel"), Qt::LeftButton);
    EXPECT_FALSE(modifier.prompt());
    modifier.setPrompt(prompt(QStringLiteral("word")));
    // Escape counts as cancel: the prompt is cleared and nothing is submitted.
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(modifier.prompt());
    EXPECT_TRUE(submitted.isEmpty());
    // The trimming rule on its own: it returns the trimmed text, or no value when nothing is left.
    EXPECT_EQ(TextPromptModifier::submission(QStringLiteral("\n a \n")), u"a");
    EXPECT_FALSE(TextPromptModifier::submission(QStringLiteral("\n \n")));
}

TEST_F(TextPromptTest, aNewPromptOpensWithItsOwnValue)
{
    modifier.setPrompt(prompt(QStringLiteral("first")));
    field()->setText(QStringLiteral("edited"));
    // Replaces a prompt that is still open. The typed "edited" is dropped, neither submitted nor
    // carried over into the new field.
    modifier.setPrompt(prompt(QStringLiteral("second")));
    EXPECT_EQ(field()->text(), u"second");
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{QStringLiteral("second")});
}

TEST(ConfirmationAlert, cancelNeverRunsAndConfirmRunsOnce)
{
    QWidget owner;
    owner.show();
    ConfirmationAlert alert(owner);
    int runs = 0;
    // The arguments are the question, an optional explanation, the confirm label, the destructive
    // flag and the action.
    alert.setConfirmation(Confirmation(QStringLiteral("Hide <b>Eve</b>?"), std::nullopt, QStringLiteral("Hide"), true,
                                       [&runs] { ++runs; }));
    ASSERT_TRUE(alert.box());
    EXPECT_EQ(alert.box()->text(), u"Hide <b>Eve</b>?");
    EXPECT_EQ(alert.box()->textFormat(), Qt::PlainText);
    // Without an explanation the informative text stays empty.
    EXPECT_TRUE(alert.box()->informativeText().isEmpty());
    auto *confirm = alert.box()->findChild<QPushButton *>(QStringLiteral("confirmationConfirm"));
    // The destructive flag picks the button role: true gives DestructiveRole here, false gives
    // AcceptRole in the second half.
    EXPECT_EQ(alert.box()->buttonRole(confirm), QMessageBox::DestructiveRole);
    QTest::mouseClick(alert.box()->findChild<QPushButton *>(QStringLiteral("confirmationCancel")), Qt::LeftButton);
    EXPECT_FALSE(alert.confirmation());
    EXPECT_EQ(runs, 0);

    alert.setConfirmation(Confirmation(QStringLiteral("Sign out?"), QStringLiteral("You can sign in again."),
                                       QStringLiteral("Sign Out"), false, [&runs] { ++runs; }));
    EXPECT_EQ(alert.box()->informativeText(), u"You can sign in again.");
    // Fetched again, because the earlier pointer belongs to the first confirmation's button.
    confirm = alert.box()->findChild<QPushButton *>(QStringLiteral("confirmationConfirm"));
    EXPECT_EQ(alert.box()->buttonRole(confirm), QMessageBox::AcceptRole);
    QTest::mouseClick(confirm, Qt::LeftButton);
    // Both confirmations share this counter, so a total of 1 also shows that the cancelled action
    // never ran.
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(alert.confirmation());
}

TEST(Skeletons, rowAndLineWidthsRepeatTheirTables)
{
    SkeletonRows rows(6, 12);
    // The width left for a bar at a row width of 400: 400 - 12 - 38 = 350. The first bar is then
    // 0.62 * 350 = 217 wide.
    const double area = 400 - 12 - (12 + 16 + 10);
    const double expected[] = {0.62, 0.45, 0.7, 0.38, 0.55, 0.5};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(rows.barRect(i, 400).width(), expected[i] * area) << i;
    // Fractions repeat for rows past the end of the table: row 8 is as wide as row 0.
    EXPECT_DOUBLE_EQ(SkeletonRows::widthFraction(8), SkeletonRows::widthFraction(0));
    // Each row adds 44 to a fixed 8, so six rows make 272 and zero rows still leave 8.
    EXPECT_EQ(rows.sizeHint().height(), 8 + 6 * 44);
    EXPECT_EQ(SkeletonRows(0, 12).sizeHint().height(), 8);
    // Placeholder rows must not catch clicks.
    EXPECT_TRUE(rows.testAttribute(Qt::WA_TransparentForMouseEvents));

    SkeletonLines lines(5);
    EXPECT_EQ(lines.height(), 125);
    EXPECT_DOUBLE_EQ(SkeletonLines::lineRect(5, 300).width(), 300);
    EXPECT_DOUBLE_EQ(SkeletonLines::lineRect(4, 300).width(), 180);
    EXPECT_DOUBLE_EQ(SkeletonLines::lineRect(1, 300).top(), 25);
}

TEST(Skeletons, appearOnlyWhenTheyStayPastTheDelay)
{
    QWidget early;
    auto *earlyLate = new AppearsLate(early, 80);
    early.show();
    EXPECT_FALSE(earlyLate->isShown());
    // Hidden before the delay of 80 has passed. The wait of 200 outlasts it, so a timer left
    // running would be noticed.
    early.hide();
    QTest::qWait(200);
    EXPECT_FALSE(earlyLate->isShown()) << "removed before the delay: never seen";

    QWidget staying;
    auto *stayingLate = new AppearsLate(staying, 80);
    staying.show();
    EXPECT_FALSE(stayingLate->isShown());
    // Polls for up to 3000 instead of sleeping a fixed time, so a slow machine does not fail the
    // test.
    EXPECT_TRUE(QTest::qWaitFor([stayingLate] { return stayingLate->isShown(); }, 3000));
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(staying.graphicsEffect());
    ASSERT_TRUE(effect);
    // Once reported as shown, the widget must be fully opaque.
    EXPECT_EQ(effect->opacity(), 1);
    // Hiding resets the state, so the next show starts a fresh delay rather than appearing at
    // once.
    staying.hide();
    staying.show();
    EXPECT_FALSE(stayingLate->isShown()) << "shown anew, it waits again";
}

TEST(Layout, readingColumnAndMark)
{
    // The column is capped at 720 and centred: (1000 - 720) / 2 = 140 on the left.
    EXPECT_EQ(ReadingColumn::contentFrame(1000, 10, 720), QRect(140, 0, 720, 10));
    // Below the cap, a margin of 44 stays on both sides: 500 - 88 = 412.
    EXPECT_EQ(ReadingColumn::contentFrame(500, 10, 720), QRect(44, 0, 412, 10));
    // Here the margins exceed the width, 60 - 88 being negative, so the width stops at 0.
    EXPECT_EQ(ReadingColumn::contentFrame(60, 10, 720).width(), 0);
    // The radius scales with the size: 52 * 0.225 = 11.7.
    EXPECT_DOUBLE_EQ(AppMark::cornerRadius(52), 11.7);
    EXPECT_FALSE(AppMark::image(QStringLiteral("AppMark")).isNull());
    EXPECT_FALSE(AppMark::image(QStringLiteral("PellarMark")).isNull());
    // An unknown name gives a null image, so callers can test for it.
    EXPECT_TRUE(AppMark::image(QStringLiteral("Nothing")).isNull());
}

} // namespace
