#include "ConfirmationAlert.h"

#include "SheetWindow.h"

#include <PellarX/look/ButtonStyle.h>

#include <PellarKit/localization/L10n.h>

#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace PellarX {

namespace {

constexpr int alertWidth = 380;

} // namespace

using PellarKit::L;

ConfirmationAlert::ConfirmationAlert(QWidget &owner)
    : QObject(&owner)
    , m_owner(owner)
{
}

ConfirmationAlert::~ConfirmationAlert()
{
    if (m_box)
        delete m_box.data();
}

void ConfirmationAlert::setConfirmation(std::optional<Confirmation> confirmation)
{
    if (m_box) {
        // The shown box belongs to the old request: it goes without running it.
        QMessageBox *old = m_box;
        m_box = nullptr;
        old->disconnect(this);
        old->deleteLater();
    }
    m_confirmation = std::move(confirmation);
    emit confirmationChanged();
    if (!m_confirmation)
        return;

    auto *box = new QMessageBox(&m_owner);
    m_box = box;
    box->setObjectName(QStringLiteral("confirmation"));
    SheetWindow::prepare(*box, m_confirmation->title);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::NoIcon);
    box->setText(m_confirmation->title);
    if (m_confirmation->message)
        box->setInformativeText(*m_confirmation->message);
    auto *cancel = box->addButton(L("cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("confirmationCancel"));
    auto *confirm = box->addButton(
        m_confirmation->confirm, m_confirmation->destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirmationConfirm"));
    if (m_confirmation->destructive)
        ButtonStyle::markDestructive(*confirm);
    // Return answers Cancel: the confirmed action may be destructive, so it
    // takes a deliberate press.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // A box as narrow as its short question would have its title cut by the
    // window manager and its explanation wrapped into a column: it is given
    // an alert's usual width.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(alertWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    const QUuid id = m_confirmation->id;
    connect(box, &QMessageBox::finished, this, [this, box, confirm, id] {
        if (box != m_box)
            return;
        const bool confirmed = box->clickedButton() == confirm;
        auto confirmation = std::move(m_confirmation);
        m_confirmation.reset();
        m_box = nullptr;
        box->deleteLater();
        emit confirmationChanged();
        if (confirmed && confirmation && confirmation->id == id && confirmation->run)
            confirmation->run();
    });
    box->show();
}

} // namespace PellarX
