/*
 * Shows one dialog with three pages, choose, address and code, drawn from a single state record.
 * The action methods check their preconditions, change m_state, call sync() to rewrite the widgets
 * from it, and then start a static coroutine for the network work. The coroutines hold the sheet
 * through a QPointer and test it after waiting, because the dialog can be deleted in the meantime.
 * When one resumes it clears its progress flag, stores an error or moves to the next step, and
 * calls sync() again. A code that is accepted ends in AppModel::signIn(), not in a change of step
 * here.
 */
#include "SignInSheet.h"

#include "AppleSignInButton.h"
#include "BusySpinner.h"
#include "FieldStyle.h"

#include <PellarX/browsersignin/AuthorizationError.h>
#include <PellarX/components/AppMark.h>
#include <PellarX/components/SheetWindow.h>
#include <PellarX/look/ButtonStyle.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/ReadingFonts.h>
#include <PellarX/look/SymbolIcon.h>
#include <PellarX/look/TextStyles.h>
#include <PellarX/model/AppModel.h>

#include <PellarKit/client/APIError.h>
#include <PellarKit/client/CancellationError.h>
#include <PellarKit/client/ErrorText.h>
#include <PellarKit/localization/L10n.h>

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <unicode/uchar.h>

namespace PellarX {

using PellarKit::L;

namespace {

const QString legalScheme = QStringLiteral("pellar-legal");

// Sets one palette role to the colour resolved for the current appearance. The result is a fixed
// colour that doesn't follow a later switch between light and dark, so sync() calls this again.
// Buttons pass ButtonText, the role their label is drawn with.
void colour(QWidget &widget, const Scrivlet::MarkdownColor &color, QPalette::ColorRole role = QPalette::WindowText)
{
    QPalette palette = widget.palette();
    palette.setColor(role, resolved(color, DesktopAppearance::shared().appearance()));
    widget.setPalette(palette);
}

// Plain text keeps markup characters in an error, a reason or an address from being read as rich
// text, which QLabel would otherwise detect. The Minimum height policy makes the size hint the
// least height, so wrapped lines aren't squeezed. The label has no parent until a layout adopts
// it.
QLabel *wrappingLabel(const QFont &font)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    label->setFont(font);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

// A spinner centred in a button, shown instead of its label while it works.
BusySpinner *spinnerIn(QPushButton &button)
{
    // The layout gives the spinner to the button, which then deletes it. It starts hidden; sync()
    // shows it and empties the label at the same time, so the two don't overlap.
    auto *spinner = new BusySpinner;
    auto *layout = new QHBoxLayout(&button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    spinner->hide();
    return spinner;
}

} // namespace

// With nothing remembered, the defaults stand and both last-used flags are false. A remembered
// email sign-in fills in the address and sets lastEmail, but the sheet still opens on the choose
// step.
SignInSheet::State SignInSheet::initialState(const std::optional<LastSignIn> &last)
{
    State state;
    if (last && last->method == LastSignIn::Method::Email) {
        state.email = last->email;
        state.lastEmail = true;
    }
    state.lastApple = last && last->method == LastSignIn::Method::Apple;
    return state;
}

QString SignInSheet::normalisedEmail(const QString &text) { return text.trimmed().toLower(); }

// The finder starts at 0 and returns the end of the next grapheme, or -1 when none is left, so the
// number of positive results is the count. An "e" with a combining accent followed by "1" is three
// UTF-16 units but gives 2 and 3, so it counts as two. Empty text counts as zero.
qsizetype SignInSheet::characterCount(const QString &text)
{
    qsizetype count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Walks the text grapheme by grapheme and stops once six have been kept. "12-34 567" gives
// "123456": the dash and the space are dropped, and the 7 is not reached.
QString SignInSheet::filteredCode(const QString &text)
{
    QString code;
    int kept = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (kept < 6) {
        const qsizetype end = finder.toNextBoundary();
        // The text ended before six were found, so the shorter code is returned.
        if (end < 0)
            break;
        const QString character = text.mid(start, end - start);
        start = end;
        // The first code point decides for the whole grapheme, and any combining marks stay with
        // it. toUcs4() joins surrogate pairs, so digits outside the basic plane are recognised as
        // well.
        const char32_t first = character.toUcs4().value(0);
        // Numeric type is wider than 0 to 9: digits of other scripts and signs such as a
        // superscript two also pass, and they are kept as typed, not converted.
        if (u_getIntPropertyValue(static_cast<UChar32>(first), UCHAR_NUMERIC_TYPE) != U_NT_NONE) {
            code += character;
            ++kept;
        }
    }
    return code;
}

// A single entry has to meet all three conditions; a configured provider without the web flow
// doesn't count. An empty list gives false, which hides the button once loadProviders() stores it.
bool SignInSheet::offersApple(const std::vector<PellarKit::AuthProvider> &providers)
{
    for (const auto &provider : providers) {
        if (provider.provider == u"apple" && provider.configured && provider.flows.contains(QStringLiteral("web")))
            return true;
    }
    return false;
}

// Exactly two markers give three pieces. With # standing for the marker, "You accept # and #." is
// cut into "You accept ", " and " and ".". One marker gives two pieces and three give four, and
// both are refused.
std::optional<std::array<QString, 3>> SignInSheet::agreePieces(const QString &templateText)
{
    const QStringList pieces = templateText.split(QChar(0x0001));
    if (pieces.size() != 3)
        return std::nullopt;
    return std::array<QString, 3>{pieces.at(0), pieces.at(1), pieces.at(2)};
}

QString SignInSheet::agreeMarkup()
{
    // Both placeholders are filled with the same control character, so the translated sentence can
    // be cut where its links belong. The pieces don't record which placeholder was where: the
    // first gap becomes the terms link and the second the privacy link, so a template has to name
    // them in that order.
    const QString marker(QChar(0x0001));
    const auto pieces = agreePieces(L("login.agree", {{"terms", marker}, {"privacy", marker}}));
    // Without two gaps the sentence is shown whole, escaped and without links.
    if (!pieces)
        return L("login.agree").toHtmlEscaped();
    // The colour is written into the markup itself, so the text has to be built again when the
    // appearance changes; sync() does that.
    const QString link = resolved(Palette::inkSoft(), DesktopAppearance::shared().appearance()).name();
    const auto anchor = [&link](const QString &kind, const QString &text) {
        // The arg() overload with several strings replaces all the places in one pass, so a
        // percent sign and digit inside a translated title isn't taken for another place.
        return QStringLiteral("<a href=\"%1://%2\" style=\"color: %3; text-decoration: underline;\">%4</a>")
            .arg(legalScheme, kind, link, text.toHtmlEscaped());
    };
    return (*pieces)[0].toHtmlEscaped() + anchor(QStringLiteral("terms"), L("settings.terms"))
        + (*pieces)[1].toHtmlEscaped() + anchor(QStringLiteral("privacy"), L("settings.privacy"))
        + (*pieces)[2].toHtmlEscaped();
}

PellarKit::LegalKind SignInSheet::legalKind(const QUrl &link)
{
    return link.host() == u"terms" ? PellarKit::LegalKind::terms : PellarKit::LegalKind::privacy;
}

// The widgets are created without a parent and pass to the sheet as the layouts adopt them.
// m_state is filled first from the last sign-in, because the end of the constructor copies its
// address into the field and draws the first picture from it.
SignInSheet::SignInSheet(AppModel &model, QString reason, OpenLegal openLegal, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_reason(std::move(reason))
    , m_openLegal(std::move(openLegal))
    , m_state(initialState(LastSignIn::read()))
    , m_back(new QPushButton)
    , m_later(new QPushButton)
    , m_title(wrappingLabel(ReadingFonts::serifFont(24, QFont::DemiBold)))
    , m_subtitle(wrappingLabel(TextStyles::callout()))
    , m_steps(new QStackedWidget)
    , m_apple(new AppleSignInButton)
    , m_emailChoice(new QPushButton)
    , m_emailBadge(new QLabel)
    , m_emailField(new QLineEdit)
    , m_send(new QPushButton)
    , m_same(wrappingLabel(TextStyles::caption()))
    , m_codeField(new QLineEdit)
    , m_verify(new QPushButton)
    , m_codeBack(new QPushButton)
    , m_error(wrappingLabel(TextStyles::callout()))
    , m_agree(new QLabel)
{
    setObjectName(QStringLiteral("signInSheet"));
    SheetWindow::prepare(*this, L("pellarx.me.signin.title"));
    setAutoFillBackground(true);
    m_title->setObjectName(QStringLiteral("signInTitle"));
    m_subtitle->setObjectName(QStringLiteral("signInSubtitle"));
    m_error->setObjectName(QStringLiteral("signInError"));
    m_agree->setObjectName(QStringLiteral("signInAgree"));
    m_back->setObjectName(QStringLiteral("signInBack"));
    m_later->setObjectName(QStringLiteral("signInLater"));
    m_emailChoice->setObjectName(QStringLiteral("sign-in-email"));
    m_emailField->setObjectName(QStringLiteral("signInEmailField"));
    m_send->setObjectName(QStringLiteral("signInSend"));
    m_codeField->setObjectName(QStringLiteral("signInCodeField"));
    m_verify->setObjectName(QStringLiteral("signInVerify"));
    m_codeBack->setObjectName(QStringLiteral("signInCodeBack"));
    m_title->setAccessibleDescription(QStringLiteral("heading"));

    // Top bar: back on the address step, "later" always.
    m_back->setText(QStringLiteral("\u2039"));
    m_back->setFlat(true);
    m_back->setFixedSize(28, 28);
    m_back->setFont(TextStyles::sized(20, QFont::DemiBold));
    m_back->setCursor(Qt::PointingHandCursor);
    m_later->setFlat(true);
    m_later->setCursor(Qt::PointingHandCursor);
    m_later->setFont(TextStyles::body());
    auto *topBar = new QHBoxLayout;
    topBar->addWidget(m_back);
    topBar->addStretch(1);
    topBar->addWidget(m_later);

    auto *header = new QVBoxLayout;
    header->setSpacing(8);
    auto *mark = new AppMark(48, QStringLiteral("AppMark"));
    header->addWidget(mark, 0, Qt::AlignHCenter);
    header->addSpacing(6);
    header->addWidget(m_title);
    header->addWidget(m_subtitle);

    // The three steps.
    auto *choose = new QWidget;
    auto *chooseLayout = new QVBoxLayout(choose);
    chooseLayout->setContentsMargins(0, 0, 0, 0);
    chooseLayout->setSpacing(12);
    m_apple->setMinimumHeight(40);
    chooseLayout->addWidget(m_apple);
    ButtonStyle::apply(*m_emailChoice, ButtonStyle::Role::secondary);
    m_emailChoice->setMinimumHeight(40);
    // A layout inside the button lays the badge over its right end, while the button still draws
    // its own icon and text.
    auto *choiceRow = new QHBoxLayout(m_emailChoice);
    choiceRow->setContentsMargins(14, 0, 14, 0);
    choiceRow->addStretch(1);
    // A capsule of its own height, not the button's.
    choiceRow->addWidget(m_emailBadge, 0, Qt::AlignVCenter);
    m_emailBadge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_emailBadge->setFont(TextStyles::caption2(QFont::DemiBold));
    m_emailBadge->setContentsMargins(7, 2, 7, 2);
    // Lets a click on the badge reach the button beneath it.
    m_emailBadge->setAttribute(Qt::WA_TransparentForMouseEvents);
    chooseLayout->addWidget(m_emailChoice);

    auto *email = new QWidget;
    auto *emailLayout = new QVBoxLayout(email);
    emailLayout->setContentsMargins(0, 0, 0, 0);
    emailLayout->setSpacing(12);
    FieldStyle::apply(*m_emailField, 40);
    m_emailField->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    ButtonStyle::apply(*m_send, ButtonStyle::Role::primary);
    m_send->setMinimumHeight(40);
    m_sendSpinner = spinnerIn(*m_send);
    emailLayout->addWidget(m_emailField);
    emailLayout->addWidget(m_send);
    emailLayout->addWidget(m_same);

    auto *code = new QWidget;
    auto *codeLayout = new QVBoxLayout(code);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    codeLayout->setSpacing(12);
    FieldStyle::apply(*m_codeField, 40);
    QFont codeFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    codeFont.setPixelSize(22);
    codeFont.setWeight(QFont::DemiBold);
    m_codeField->setFont(codeFont);
    m_codeField->setAlignment(Qt::AlignCenter);
    // This is only a hint to on-screen keyboards; filteredCode() is what enforces the content.
    m_codeField->setInputMethodHints(Qt::ImhDigitsOnly);
    ButtonStyle::apply(*m_verify, ButtonStyle::Role::primary);
    m_verify->setMinimumHeight(40);
    m_verifySpinner = spinnerIn(*m_verify);
    m_codeBack->setFlat(true);
    m_codeBack->setCursor(Qt::PointingHandCursor);
    m_codeBack->setFont(TextStyles::body());
    codeLayout->addWidget(m_codeField);
    codeLayout->addWidget(m_verify);
    codeLayout->addWidget(m_codeBack, 0, Qt::AlignHCenter);

    // The pages have to be added in the order of the Step values, because sync() uses the step as
    // the page index: choose 0, email 1, code 2.
    m_steps->addWidget(choose);
    m_steps->addWidget(email);
    m_steps->addWidget(code);

    m_agree->setTextFormat(Qt::RichText);
    m_agree->setWordWrap(true);
    m_agree->setAlignment(Qt::AlignHCenter);
    m_agree->setFont(TextStyles::caption());
    // With external opening on, QLabel would hand the link to the desktop and not emit
    // linkActivated, which openLink() depends on.
    m_agree->setOpenExternalLinks(false);
    m_agree->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_agree->setContentsMargins(0, 2, 0, 0);

    auto *column = new QWidget;
    column->setFixedWidth(columnWidth);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(12);
    columnLayout->addWidget(m_steps);
    columnLayout->addWidget(m_error);
    columnLayout->addWidget(m_agree);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 28);
    layout->setSpacing(18);
    layout->addLayout(topBar);
    layout->addLayout(header);
    layout->addWidget(column, 0, Qt::AlignHCenter);
    // The sheet can't become smaller than its contents need, even when an error or a longer
    // translation adds lines. The strut added next is 420 - 24 - 24 = 372 wide, which leaves room
    // around the 340 column.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    // The sheet is wider than its column; the layout, which keeps its
    // height from being squeezed, would otherwise narrow it to the column.
    layout->addStrut(sheetWidth - layout->contentsMargins().left() - layout->contentsMargins().right());

    connect(m_back, &QPushButton::clicked, this, &SignInSheet::back);
    connect(m_later, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apple, &QAbstractButton::clicked, this, &SignInSheet::signInWithApple);
    connect(m_emailChoice, &QPushButton::clicked, this, &SignInSheet::chooseEmail);
    // textEdited reports only the user's typing, so the setText() calls here and in runSend()
    // don't come back through this handler. The raw text is stored; sendCode() normalises it.
    connect(m_emailField, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_state.email = text;
        sync();
    });
    connect(m_send, &QPushButton::clicked, this, &SignInSheet::sendCode);
    // textChanged also fires for setText(), so code that writes this field blocks its signals
    // first.
    connect(m_codeField, &QLineEdit::textChanged, this, &SignInSheet::codeEdited);
    connect(m_verify, &QPushButton::clicked, this, &SignInSheet::verify);
    // Returns to the address step with the address kept and the code dropped; sync() then empties
    // the code field.
    connect(m_codeBack, &QPushButton::clicked, this, [this] {
        m_state.step = Step::email;
        m_state.code.clear();
        m_state.error.reset();
        sync();
        m_emailField->setFocus();
    });
    connect(m_agree, &QLabel::linkActivated, this, &SignInSheet::openLink);
    // Colours and translated texts are both set in sync(), so running it again is enough after a
    // change of appearance or language.
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &SignInSheet::sync);
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this, &SignInSheet::sync);

    // Return runs the step's own action through its default button (sync
    // names it) and nothing else: a dialog otherwise makes the first button
    // it finds, or the one that has the focus, its default, and Return in a
    // field would press Back as well as send.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    // sync() doesn't write the address field, so a remembered address has to be put in here.
    m_emailField->setText(m_state.email);
    sync();
    // The returned task is dropped and the coroutine carries on by itself. Until it answers,
    // offersApple keeps its default of true.
    loadProviders(this);
}

// Signals the token taken by loadProviders(), runSend() and runVerify(). runApple() takes no
// token, so this request doesn't reach it.
SignInSheet::~SignInSheet() { m_stop.request_stop(); }

// The button is disabled during a browser sign-in, but the method is public, so it checks for
// itself.
void SignInSheet::chooseEmail()
{
    if (m_state.appleWorking)
        return;
    m_state.step = Step::email;
    m_state.error.reset();
    sync();
    m_emailField->setFocus();
}

// The typed address stays in the state and in the field, so choosing email again brings it back.
void SignInSheet::back()
{
    m_state.step = Step::choose;
    m_state.error.reset();
    sync();
}

// Only an "@" is asked for here; any further judgement of the address is left to the service. busy
// is set before the coroutine starts, so a second press or Return while the request runs is
// ignored.
void SignInSheet::sendCode()
{
    const QString address = normalisedEmail(m_state.email);
    if (!address.contains(u'@') || m_state.busy || m_state.step != Step::email)
        return;
    m_state.busy = true;
    m_state.error.reset();
    sync();
    runSend(this, address);
}

// Pasting "123 456" leaves "123456" in the field and submits it at once. The state has to be
// stored before verify() is called, because verify() reads the code from there and not from the
// field.
void SignInSheet::codeEdited(const QString &text)
{
    const QString filtered = filteredCode(text);
    if (filtered != text) {
        // Without the blocker, setText() would emit textChanged and enter this method again.
        const QSignalBlocker blocker(m_codeField);
        m_codeField->setText(filtered);
    }
    m_state.code = filtered;
    sync();
    if (characterCount(filtered) == 6 && !m_state.busy)
        verify();
}

// Reached from the button, from Return and from codeEdited() at the sixth character; the busy
// check keeps these from sending the code twice. The address and code go to the coroutine by
// value, so later changes to the state don't affect the running request.
void SignInSheet::verify()
{
    if (characterCount(m_state.code) != 6 || m_state.busy)
        return;
    m_state.busy = true;
    m_state.error.reset();
    sync();
    runVerify(this, m_state.email, m_state.code);
}

// Either kind of sign-in blocks the other: this refuses while an email request runs, and
// chooseEmail() refuses while this one does.
void SignInSheet::signInWithApple()
{
    if (m_state.busy || m_state.appleWorking)
        return;
    m_state.appleWorking = true;
    m_state.error.reset();
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    sync();
    runApple(this);
}

QCoro::Task<void> SignInSheet::loadProviders(QPointer<SignInSheet> sheet)
{
    // The service object and the token are copied into locals before the wait, since the sheet may
    // be gone when it ends.
    auto notes = sheet->m_model.notes();
    const auto stop = sheet->m_stop.get_token();
    // Stays empty when the request fails, which is told apart from an answer of false: a failure
    // leaves the button as it was, while false hides it.
    std::optional<bool> offered;
    try {
        offered = offersApple(co_await notes.signInProviders(stop));
    } catch (...) {
        // Offline, the browser sign-in stays on offer.
    }
    if (!sheet || !offered)
        co_return;
    sheet->m_state.offersApple = *offered;
    sheet->sync();
}

// Has three outcomes. Success moves to the code step, a failure shows its text on the address
// step, and a cancellation shows nothing. busy is cleared in all three as long as the sheet still
// exists.
QCoro::Task<void> SignInSheet::runSend(QPointer<SignInSheet> sheet, QString address)
{
    auto notes = sheet->m_model.notes();
    const auto stop = sheet->m_stop.get_token();
    std::exception_ptr failure;
    bool cancelled = false;
    try {
        co_await notes.sendEmailCode(address, stop);
    } catch (const PellarKit::CancellationError &) {
        cancelled = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!sheet)
        co_return;
    sheet->m_state.busy = false;
    if (!failure && !cancelled) {
        // The normalised address replaces what was typed, in the state and in the field, so that
        // the code is verified against the address it was sent to. A code left from an earlier try
        // is cleared.
        sheet->m_state.email = address;
        sheet->m_emailField->setText(address);
        sheet->m_state.code.clear();
        sheet->m_state.step = Step::code;
        sheet->sync();
        sheet->m_codeField->setFocus();
        co_return;
    }
    if (failure)
        sheet->m_state.error = PellarKit::ErrorText::of(failure);
    sheet->sync();
}

QCoro::Task<void> SignInSheet::runVerify(QPointer<SignInSheet> sheet, QString email, QString code)
{
    // The model is held separately because the second half of the sign-in needs it and not the
    // sheet.
    QPointer<AppModel> model = &sheet->m_model;
    auto notes = model->notes();
    const auto stop = sheet->m_stop.get_token();
    std::exception_ptr failure;
    bool cancelled = false;
    try {
        const QString token = co_await notes.signIn(email, code, stop);
        // Only the model is checked between the two waits. Once a token has arrived, the sign-in
        // is completed even if the sheet has gone.
        if (!model)
            co_return;
        // The model may close the sheet during this call, so the sheet isn't touched again until
        // its pointer has been tested.
        co_await model->signIn(token, email);
    } catch (const PellarKit::CancellationError &) {
        cancelled = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!sheet)
        co_return;
    sheet->m_state.busy = false;
    // A failed code is emptied, so typing six new characters submits again without a press of the
    // button. After a cancellation the code stays in the field.
    if (failure) {
        sheet->m_state.error = PellarKit::ErrorText::of(failure);
        sheet->m_state.code.clear();
    }
    Q_UNUSED(cancelled);
    sheet->sync();
}

// The handlers go from specific to general. An authorization error and one particular service code
// share a fixed message, other failures get their own text, and a cancellation leaves error empty,
// so the sheet just becomes idle again.
QCoro::Task<void> SignInSheet::runApple(QPointer<SignInSheet> sheet)
{
    QPointer<AppModel> model = &sheet->m_model;
    std::optional<QString> error;
    try {
        co_await model->signInWithApple();
    } catch (const AuthorizationError &) {
        error = L("login.apple.failed");
    } catch (const PellarKit::APIError &failure) {
        error = failure.code() == u"AUTH_APP_SIGN_IN_CODE_INVALID" ? L("login.apple.failed")
                                                                   : PellarKit::ErrorText::of(failure);
    } catch (const PellarKit::CancellationError &) {
    } catch (...) {
        error = PellarKit::ErrorText::of(std::current_exception());
    }
    if (!sheet)
        co_return;
    sheet->m_state.appleWorking = false;
    sheet->m_state.error = error;
    sheet->sync();
}

// Links of another scheme are ignored. The callback may be empty, and calling an empty
// std::function would throw.
void SignInSheet::openLink(const QString &link)
{
    const QUrl url(link);
    if (url.scheme() != legalScheme)
        return;
    if (m_openLegal)
        m_openLegal(legalKind(url));
}

// Reads m_state without changing it and can be run at any time, so whoever changes the state calls
// it afterwards. Texts and colours are set again on each run, which also covers a new language or
// appearance.
void SignInSheet::sync()
{
    setWindowTitle(L("pellarx.me.signin.title"));
    const Appearance appearance = DesktopAppearance::shared().appearance();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, resolved(Palette::paper(), appearance));
    setPalette(palette);

    const auto &s = m_state;
    // Only the address step uses the top-bar button; the code step has its own way back below the
    // field.
    m_back->setVisible(s.step == Step::email);
    m_back->setAccessibleName(L("cancel"));
    colour(*m_back, Palette::inkSoft(), QPalette::ButtonText);
    m_later->setText(L("x.signin.later"));
    colour(*m_later, Palette::inkSoft(), QPalette::ButtonText);
    switch (s.step) {
    case Step::choose:
        m_title->setText(L("pellarx.me.signin.title"));
        m_subtitle->setText(m_reason);
        break;
    case Step::email:
        m_title->setText(L("login.email.use"));
        m_subtitle->setText(L("login.title.hint"));
        break;
    case Step::code:
        m_title->setText(L("login.code"));
        m_subtitle->setText(L("login.code.hint", {{"email", s.email}}));
        break;
    }
    colour(*m_title, Palette::ink());
    colour(*m_subtitle, Palette::muted());
    m_steps->setCurrentIndex(static_cast<int>(s.step));
    // At most one of the two is the default. On the choose step neither is, so Return doesn't send
    // or verify anything there.
    m_send->setDefault(s.step == Step::email);
    m_verify->setDefault(s.step == Step::code);

    m_apple->setVisible(s.offersApple);
    m_apple->setWorking(s.appleWorking);
    m_apple->setLastUsed(s.lastApple);
    m_apple->setEnabled(!s.busy);
    m_emailChoice->setText(L("login.email.use"));
    m_emailChoice->setIcon(SymbolIcon::icon(QStringLiteral("envelope"), resolved(Palette::ink(), appearance)));
    m_emailChoice->setIconSize(QSize(14, 14));
    m_emailChoice->setEnabled(!s.appleWorking);
    m_emailBadge->setVisible(s.lastEmail);
    m_emailBadge->setText(L("login.last"));
    QColor badgeFill = resolved(Palette::ink(), appearance);
    badgeFill.setAlphaF(0.12f);
    // Half the label's height as the radius makes the ends round: a height of 20 gives 10. The
    // height depends on the text and font, so both have to be set before this.
    m_emailBadge->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1, %2, %3, 0.12); border-radius: %4px; }")
                                    .arg(badgeFill.red())
                                    .arg(badgeFill.green())
                                    .arg(badgeFill.blue())
                                    .arg(m_emailBadge->sizeHint().height() / 2));
    colour(*m_emailBadge, Palette::ink());

    m_emailField->setPlaceholderText(L("login.email.placeholder"));
    m_emailField->setAccessibleName(L("login.email"));
    const QColor onAccent = resolved(Palette::onAccent(), appearance);
    // The label is emptied while the spinner shows, and the disabled button below refuses clicks
    // for the same time.
    m_send->setText(s.busy ? QString() : L("login.send"));
    m_sendSpinner->setColor(onAccent);
    m_sendSpinner->setVisible(s.busy);
    // Tests the raw text, while sendCode() tests the normalised one. Trimming and lower-casing
    // neither add nor remove an "@", so the two agree.
    m_send->setEnabled(!s.busy && s.email.contains(u'@'));
    m_same->setVisible(s.offersApple);
    m_same->setText(L("login.same"));
    colour(*m_same, Palette::muted());

    // Writing only on a difference leaves the cursor alone while the user types, since
    // codeEdited() has already made the two equal. The blocker keeps a cleared code from calling
    // codeEdited(), which would run sync() inside itself.
    if (m_codeField->text() != s.code) {
        const QSignalBlocker blocker(m_codeField);
        m_codeField->setText(s.code);
    }
    m_codeField->setPlaceholderText(L("login.code"));
    m_codeField->setAccessibleName(L("login.code"));
    m_verify->setText(s.busy ? QString() : L("login.submit"));
    m_verifySpinner->setColor(onAccent);
    m_verifySpinner->setVisible(s.busy);
    // verify() asks for exactly six; filteredCode() never keeps more, so both tests accept the
    // same codes.
    m_verify->setEnabled(!s.busy && characterCount(s.code) >= 6);
    m_codeBack->setText(L("login.back"));
    colour(*m_codeBack, Palette::inkSoft(), QPalette::ButtonText);

    m_error->setVisible(s.error.has_value());
    m_error->setText(s.error.value_or(QString()));
    colour(*m_error, Palette::error());
    m_agree->setText(agreeMarkup());
    colour(*m_agree, Palette::muted());
    // Sent last, so a listener finds the widgets already matching the state.
    emit stateChanged();
}

} // namespace PellarX
