#pragma once

#include "Confirmation.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

namespace PellarX {

// Shows the owner's confirmation as a window-modal message box with Cancel
// and the confirm button; closing it in any way clears the confirmation, and
// only the confirm button runs it.
class ConfirmationAlert final : public QObject {
    Q_OBJECT
public:
    explicit ConfirmationAlert(QWidget &owner);
    ~ConfirmationAlert() override;
    Q_DISABLE_COPY_MOVE(ConfirmationAlert)

    const std::optional<Confirmation> &confirmation() const { return m_confirmation; }
    void setConfirmation(std::optional<Confirmation> confirmation);

    QMessageBox *box() const { return m_box; }

signals:
    void confirmationChanged();

private:
    QWidget &m_owner;
    std::optional<Confirmation> m_confirmation;
    QPointer<QMessageBox> m_box;
};

} // namespace PellarX
