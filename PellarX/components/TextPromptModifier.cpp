/*
 * Drives one dialog from an optional prompt: setPrompt opens, updates or rejects it, and each way
 * of closing it ends in finished(). That method clears the prompt first and then submits the text
 * if the dialog was accepted. The dialog is built on demand, thrown away after each use, and
 * belongs to the owner widget, not to this object.
 */
#include "TextPromptModifier.h"

#include "SheetWindow.h"

#include <PellarX/look/TextStyles.h>

#include <PellarKit/localization/L10n.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace PellarX {

using PellarKit::L;

TextPromptModifier::TextPromptModifier(QWidget &owner)
    : QObject(&owner)
    , m_owner(owner)
{
}

TextPromptModifier::~TextPromptModifier()
{
    // The dialog is the owner's child, so it would outlive this object if not deleted here. The
    // QPointer is null if it has gone already.
    if (m_dialog)
        delete m_dialog.data();
}

std::optional<QString> TextPromptModifier::submission(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

void TextPromptModifier::setPrompt(std::optional<TextPrompt> prompt)
{
    // Compared before the move below overwrites the old prompt. With the same id the titles are
    // refreshed but the typed text stays.
    const bool sameId = prompt && m_prompt && prompt->id == m_prompt->id;
    m_prompt = std::move(prompt);
    if (!m_prompt) {
        // reject() calls finished() at once. It finds m_prompt empty, so it neither submits nor
        // signals, and the one promptChanged comes from here.
        if (m_dialog)
            m_dialog->reject();
        emit promptChanged();
        return;
    }
    if (!m_dialog)
        open();
    m_dialog->setWindowTitle(m_prompt->title);
    m_title->setText(m_prompt->title);
    m_field->setPlaceholderText(m_prompt->placeholder);
    m_confirm->setText(m_prompt->confirm);
    if (!sameId)
        m_field->setText(m_prompt->value);
    m_field->selectAll();
    m_dialog->show();
    emit promptChanged();
}

void TextPromptModifier::open()
{
    m_dialog = new QDialog(&m_owner);
    m_dialog->setObjectName(QStringLiteral("textPrompt"));
    SheetWindow::prepare(*m_dialog, QString());
    m_dialog->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(m_dialog);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    m_title = new QLabel;
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(TextStyles::headline());
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("textPromptField"));
    auto *buttons = new QDialogButtonBox;
    auto *cancel = buttons->addButton(L("cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("textPromptCancel"));
    m_confirm = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    m_confirm->setObjectName(QStringLiteral("textPromptConfirm"));
    m_confirm->setDefault(true);
    layout->addWidget(m_title);
    layout->addWidget(m_field);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, m_dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, m_dialog, &QDialog::reject);
    // Return in the field confirms, as the default button would.
    connect(m_field, &QLineEdit::returnPressed, m_dialog, &QDialog::accept);
    connect(m_dialog, &QDialog::finished, this, &TextPromptModifier::finished);
}

void TextPromptModifier::finished(int result)
{
    // Everything needed is taken out and the members are cleared before submit runs, so the
    // callback may set a new prompt and get a new dialog. A moved-from optional still holds a
    // value, hence the reset.
    auto prompt = std::move(m_prompt);
    const QString text = m_field->text();
    m_prompt.reset();
    m_dialog->deleteLater();
    m_dialog = nullptr;
    if (prompt)
        emit promptChanged();
    if (result == QDialog::Accepted && prompt && prompt->submit) {
        if (auto value = submission(text))
            prompt->submit(*value);
    }
}

} // namespace PellarX
