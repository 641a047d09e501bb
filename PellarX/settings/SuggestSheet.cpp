/*
 * Takes a text from the user, passes its trimmed form to the coroutine supplied by the caller, and
 * shows either the failure or a done state. The state lives in m_sending, m_sent and m_failure;
 * send() and runSend() change these and then call sync(), which redraws the sheet from them.
 * Typing, language changes and appearance changes lead to the same sync(). Nothing resets m_sent,
 * so one sheet succeeds at most once.
 */
#include "SuggestSheet.h"

#include "SettingsLook.h"

#include <PellarX/components/SheetWindow.h>
#include <PellarX/look/SymbolIcon.h>
#include <PellarKit/client/ErrorText.h>
#include <PellarKit/localization/L10n.h>

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace PellarX {

using PellarKit::L;

SuggestSheet::SuggestSheet(Send send, QWidget *parent)
    : QDialog(parent)
    , m_send(std::move(send))
    , m_title(SettingsLook::label(this, TextStyles::headline()))
    , m_about(SettingsLook::label(this, TextStyles::callout()))
    , m_editor(new QPlainTextEdit(this))
    , m_error(SettingsLook::label(this, TextStyles::callout(), "suggestError"))
    , m_cancel(new QPushButton(this))
    , m_sendButton(new QPushButton(this))
    , m_doneMark(new QLabel(this))
    , m_done(SettingsLook::label(this, TextStyles::body(), "suggestDone"))
    , m_doneButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("suggestSheet"));
    SheetWindow::prepare(*this, L("suggest.title"));
    setFixedWidth(440);
    m_about->setWordWrap(true);
    m_error->setWordWrap(true);
    m_editor->setObjectName(QStringLiteral("suggestText"));
    m_editor->setFont(TextStyles::body());
    m_editor->setMinimumHeight(120);
    // Tab moves on to the buttons instead of typing a tab character.
    m_editor->setTabChangesFocus(true);
    m_cancel->setObjectName(QStringLiteral("suggestCancel"));
    m_sendButton->setObjectName(QStringLiteral("suggestSend"));
    m_doneButton->setObjectName(QStringLiteral("suggestClose"));
    connect(m_editor, &QPlainTextEdit::textChanged, this, &SuggestSheet::sync);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_sendButton, &QPushButton::clicked, this, &SuggestSheet::send);
    connect(m_doneButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_sendButton);
    buttons->addWidget(m_doneButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(m_title);
    layout->addWidget(m_about);
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_error);
    auto *done = new QHBoxLayout;
    done->setSpacing(6);
    done->addWidget(m_doneMark);
    done->addWidget(m_done, 1);
    layout->addLayout(done);
    layout->addLayout(buttons);
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this, &SuggestSheet::sync);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &SuggestSheet::sync);
    // The buttons have no text until this first pass, and the done row would show beside the
    // editor.
    sync();
}

bool SuggestSheet::sendable(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    // Counts graphemes rather than UTF-16 units, so an emoji joined from several code points is
    // one character here although QString::size() gives more.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    int count = 0;
    // Each step closes one grapheme. The 2000th still passes; the 2001st returns at once, so a
    // huge paste is not walked to its end.
    while (graphemes.toNextBoundary() != -1) {
        if (++count > maximumCharacters)
            return false;
    }
    return true;
}

void SuggestSheet::send()
{
    if (m_sending || m_sent || !sendable(m_editor->toPlainText()) || !m_send)
        return;
    // Set before runSend(), because a QCoro task starts at once: if the callback finished without
    // suspending, runSend() would already have cleared the flag, and setting it afterwards would
    // leave the sheet stuck in sending.
    m_sending = true;
    // Forgets an earlier failure, so its message is hidden while the retry runs.
    m_failure = nullptr;
    sync();
    runSend(QPointer<SuggestSheet>(this), m_send, m_editor->toPlainText().trimmed());
}

// Static and given everything by value: the coroutine frame holds its own callback and text, and
// reaches the sheet only through the QPointer, because the sheet may be deleted while the send is
// awaited.
QCoro::Task<void> SuggestSheet::runSend(QPointer<SuggestSheet> sheet, Send send, QString text)
{
    std::exception_ptr failure;
    try {
        co_await send(text);
    } catch (...) {
        failure = std::current_exception();
    }
    // A deleted sheet drops the result, success or failure.
    if (!sheet)
        co_return;
    if (failure)
        sheet->m_failure = failure;
    else
        sheet->m_sent = true;
    // Cleared on both outcomes and before sync(), which unlocks the editor from it; after a
    // failure the text is still there to send again.
    sheet->m_sending = false;
    sheet->sync();
}

void SuggestSheet::sync()
{
    setWindowTitle(L("suggest.title"));
    m_title->setText(L("suggest.title"));
    m_about->setText(L("suggest.about"));
    m_cancel->setText(L("cancel"));
    m_sendButton->setText(L("suggest.send"));
    m_done->setText(L("suggest.done"));
    m_doneButton->setText(L("share.done"));
    const Appearance appearance = DesktopAppearance::shared().appearance();
    const QColor border = resolved(Palette::border(), appearance);
    // The two-string arg() fills %1 and %2 together, and each later call fills the lowest number
    // left, so red, green, blue and alpha land in %3 to %6 in that order.
    m_editor->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid rgba(%3, %4, "
                       "%5, %6); border-radius: 8px; padding: 6px; }")
            .arg(resolved(Palette::card(), appearance).name(), resolved(Palette::ink(), appearance).name())
            .arg(border.red())
            .arg(border.green())
            .arg(border.blue())
            .arg(border.alphaF()));
    SettingsLook::colour(*m_about, Palette::muted());
    SettingsLook::colour(*m_error, Palette::error());

    for (QWidget *writing : std::initializer_list<QWidget *>{m_about, m_editor, m_cancel, m_sendButton})
        writing->setVisible(!m_sent);
    m_error->setVisible(!m_sent && m_failure);
    if (m_failure)
        m_error->setText(PellarKit::ErrorText::of(m_failure));
    m_done->setVisible(m_sent);
    m_doneMark->setVisible(m_sent);
    // A pixmap has its colour and scale baked in, so it is drawn anew for the current appearance.
    m_doneMark->setPixmap(SymbolIcon::pixmap(QStringLiteral("checkmark.circle"), 16, resolved(Palette::ink(), appearance),
                                             devicePixelRatioF()));
    SettingsLook::colour(*m_done, Palette::ink());
    m_doneButton->setVisible(m_sent);
    m_editor->setReadOnly(m_sending);
    m_sendButton->setEnabled(!m_sending && sendable(m_editor->toPlainText()));
    // Return sends while writing and closes once sent; Escape cancels.
    m_sendButton->setDefault(!m_sent);
    m_doneButton->setDefault(m_sent);
    if (m_sent) {
        m_doneButton->setFocus();
        // The sheet fits what it shows now, not what it showed while writing.
        layout()->activate();
        // Must follow activate(), which makes the layout take in the visibility changes made
        // above.
        adjustSize();
    }
}

} // namespace PellarX
