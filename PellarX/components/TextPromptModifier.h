#pragma once

#include "TextPrompt.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <optional>

class QLineEdit;
class QLabel;
class QPushButton;
class QWidget;

namespace PellarX {

// Shows the owner's text prompt as a window-modal dialog: a field that
// starts with the prompt's value, Cancel, and the confirm button on Return.
// Closing the dialog in any way clears the prompt; confirming submits the
// trimmed text when something is left.
class TextPromptModifier final : public QObject {
    Q_OBJECT
public:
    explicit TextPromptModifier(QWidget &owner);
    ~TextPromptModifier() override;
    Q_DISABLE_COPY_MOVE(TextPromptModifier)

    const std::optional<TextPrompt> &prompt() const { return m_prompt; }
    // A prompt with another id replaces the shown one and resets the field.
    void setPrompt(std::optional<TextPrompt> prompt);

    QDialog *dialog() const { return m_dialog; }

    // What confirming submits: the text without white space at either end,
    // or nothing when that leaves it empty.
    static std::optional<QString> submission(const QString &text);

signals:
    void promptChanged();

private:
    void open();
    void finished(int result);

    QWidget &m_owner;
    std::optional<TextPrompt> m_prompt;
    QPointer<QDialog> m_dialog;
    QLabel *m_title = nullptr;
    QLineEdit *m_field = nullptr;
    QPushButton *m_confirm = nullptr;
};

} // namespace PellarX
