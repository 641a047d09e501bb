/*
 * A dialog that collects a reason and an optional detail for reporting an article, then sends them
 * to the service. Choosing a reason, starting a send and getting its result each change a few
 * state members and then call sync(), which derives the Send button and the error line from them.
 * The request runs in a free coroutine that holds only guarded pointers to the sheet and the
 * model, so closing the sheet does not stop it. Its outcome comes back through finished(), which
 * closes the sheet on success and otherwise leaves it open for another try.
 */
#include "ReportSheet.h"

#include <PellarX/components/SheetWindow.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/TextStyles.h>
#include <PellarX/model/AppModel.h>

#include <PellarKit/client/CancellationError.h>
#include <PellarKit/client/ErrorText.h>
#include <PellarKit/localization/Graphemes.h>
#include <PellarKit/localization/L10n.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace PellarX {

using PellarKit::L;

namespace {

void colour(QWidget &widget, const Scrivlet::MarkdownColor &color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, resolved(color, DesktopAppearance::shared().appearance()));
    widget.setPalette(palette);
}

// Plain text format keeps an article title or error message that contains markup from being laid
// out as rich text. The label has no parent yet; it gets one when its layout is installed on the
// sheet.
QLabel *plainLabel(const QString &text, const QFont &font)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

// Runs apart from the sheet: the reader may close it while the report is on
// its way, and a report that arrived is still thanked.
QCoro::Task<void> sendReport(QPointer<AppModel> model, QPointer<ReportSheet> sheet, PellarKit::PellarXService reader,
                             QString id, PellarKit::XReportReason reason, QString detail,
                             std::function<void(bool, std::optional<QString>)> finished)
{
    // A cancelled request leaves both values as they are here, so the sheet becomes usable again
    // without showing an error.
    bool sent = false;
    std::optional<QString> error;
    try {
        co_await reader.report(id, reason, detail);
        sent = true;
        if (model)
            model->showToast(L("x.report.thanks"));
    } catch (const PellarKit::CancellationError &) {
    } catch (...) {
        error = PellarKit::ErrorText::of(std::current_exception());
    }
    // This check also protects the callback, which dereferences its own pointer to the same sheet
    // without testing it.
    if (sheet)
        finished(sent, std::move(error));
}

} // namespace

ReportSheet::ReportSheet(AppModel &model, PellarKit::XArticle article, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_article(std::move(article))
    , m_reasons(new QButtonGroup(this))
    , m_detail(new QPlainTextEdit)
    , m_errorLabel(plainLabel({}, TextStyles::callout()))
    , m_cancel(new QPushButton(L("cancel")))
    , m_send(new QPushButton(L("x.report.send")))
{
    setObjectName(QStringLiteral("reportSheet"));
    SheetWindow::prepare(*this, L("x.report"));
    setFixedWidth(sheetWidth);

    auto *title = plainLabel(L("x.report"), TextStyles::headline());
    colour(*title, Palette::ink());
    auto *articleTitle = plainLabel(m_article.title, TextStyles::callout());
    articleTitle->setObjectName(QStringLiteral("reportSheet.article"));
    // Room for two lines of the title plus 2 pixels: with a line spacing of 18 the label is at
    // most 38 pixels tall, and a longer title is cut off.
    articleTitle->setMaximumHeight(articleTitle->fontMetrics().lineSpacing() * 2 + 2);
    colour(*articleTitle, Palette::muted());
    auto *why = plainLabel(L("x.report.why"), TextStyles::callout(QFont::Medium));
    colour(*why, Palette::inkSoft());

    auto *form = new QVBoxLayout;
    form->setContentsMargins(20, 20, 20, 12);
    form->setSpacing(4);
    form->addWidget(title);
    form->addWidget(articleTitle);
    form->addSpacing(6);
    form->addWidget(why);
    form->addSpacing(4);
    int index = 0;
    for (const PellarKit::XReportReason reason : PellarKit::XReportReason::allCases()) {
        auto *choice = new QRadioButton(reason.title());
        choice->setObjectName(QStringLiteral("reportSheet.reason.") + reason.rawValue());
        choice->setFont(TextStyles::body());
        // The button's id is the reason's position in allCases(); the click handler below and
        // setReason() both rely on that to get from one to the other.
        m_reasons->addButton(choice, index++);
        form->addWidget(choice);
    }
    connect(m_reasons, &QButtonGroup::idClicked, this, [this](int id) {
        m_reason = PellarKit::XReportReason::allCases()[static_cast<std::size_t>(id)];
        sync();
    });

    form->addSpacing(12);
    auto *detailHeader = plainLabel(L("x.report.detail"), TextStyles::callout(QFont::Medium));
    colour(*detailHeader, Palette::muted());
    form->addWidget(detailHeader);
    m_detail->setObjectName(QStringLiteral("reportSheet.detail"));
    m_detail->setPlaceholderText(L("x.report.detail"));
    m_detail->setFont(TextStyles::body());
    // Tab moves on to the next control instead of putting a tab character into the text.
    m_detail->setTabChangesFocus(true);
    const int line = m_detail->fontMetrics().lineSpacing();
    // Between three and six lines of text plus 12 pixels: a line spacing of 18 gives 66 to 120
    // pixels.
    m_detail->setMinimumHeight(line * 3 + 12);
    m_detail->setMaximumHeight(line * 6 + 12);
    m_detail->installEventFilter(this);
    connect(m_detail, &QPlainTextEdit::textChanged, this, &ReportSheet::limitDetail);
    form->addWidget(m_detail);
    auto *promise = plainLabel(L("x.report.promise"), TextStyles::callout());
    colour(*promise, Palette::muted());
    form->addWidget(promise);

    m_errorLabel->setObjectName(QStringLiteral("reportSheet.error"));
    colour(*m_errorLabel, Palette::error());
    form->addSpacing(6);
    form->addWidget(m_errorLabel);

    m_cancel->setObjectName(QStringLiteral("reportSheet.cancel"));
    m_send->setObjectName(QStringLiteral("reportSheet.send"));
    m_send->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_send, &QPushButton::clicked, this, &ReportSheet::send);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 20, 18);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_send);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(form);
    outer->addLayout(buttons);
    sync();
}

QString ReportSheet::limited(const QString &text)
{
    return PellarKit::Graphemes::first(text, PellarKit::xReportDetailMax);
}

// Checking a button from code does not emit idClicked, so the reason is stored and sync() called
// here as well.
void ReportSheet::setReason(PellarKit::XReportReason reason)
{
    const auto &cases = PellarKit::XReportReason::allCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i] == reason)
            m_reasons->button(static_cast<int>(i))->setChecked(true);
    }
    m_reason = reason;
    sync();
}

QString ReportSheet::detail() const { return m_detail->toPlainText(); }

void ReportSheet::limitDetail()
{
    const QString text = m_detail->toPlainText();
    const QString kept = limited(text);
    // The kept text is a leading part of the whole, so equal sizes mean nothing was cut. Returning
    // here leaves the cursor and the undo history alone during ordinary typing.
    if (kept.size() == text.size())
        return;
    // Without the blocker, setPlainText() would emit textChanged and enter this function again.
    // Replacing the text also puts the cursor at the start, hence the move to the end.
    const QSignalBlocker blocker(m_detail);
    m_detail->setPlainText(kept);
    m_detail->moveCursor(QTextCursor::End);
}

void ReportSheet::send()
{
    // Return in the detail field gets here without going through the button, so its disabled state
    // is not enough to stop a send without a reason or a second one while the first is under way.
    if (!m_reason || m_sending)
        return;
    // Set before the coroutine starts, since that runs at once up to its first suspension and
    // could even call finished() before returning.
    m_sending = true;
    m_error.reset();
    sync();
    QPointer<ReportSheet> self(this);
    // Everything is passed by value because the coroutine can outlive this call and the sheet. A
    // detail of nothing but whitespace is sent as an empty string.
    sendReport(QPointer<AppModel>(&m_model), self, m_model.reader(), m_article.id, *m_reason,
               m_detail->toPlainText().trimmed(),
               [self](bool sent, std::optional<QString> error) { self->finished(sent, std::move(error)); });
}

void ReportSheet::finished(bool sent, std::optional<QString> error)
{
    m_sending = false;
    // Empty after a success or a cancellation, which hides the error line in sync().
    m_error = std::move(error);
    sync();
    if (sent)
        accept();
}

void ReportSheet::sync()
{
    m_send->setEnabled(m_reason.has_value() && !m_sending);
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
}

bool ReportSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_detail && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return and Enter send, while with Shift held they go on to the editor and start a new
        // line. The key is consumed even when send() declines, so no line break is added then
        // either.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            send();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace PellarX
