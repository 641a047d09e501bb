/*
 * Draws a rounded box holding a wrapped text and, if an action was given, a button that runs it.
 * Whether there is a button is settled in the constructor; the setters only change the wording.
 * Colours are resolved against the desktop's appearance: syncColours stores the text colour in the
 * label's palette, while the fill is looked up at each paint.
 */
#include "NoticeBox.h"

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/TextStyles.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace PellarX {

NoticeBox::NoticeBox(QString text, std::optional<Action> action, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(std::move(text)))
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("noticeBox"));
    m_label->setObjectName(QStringLiteral("noticeBox.text"));
    // Keeps markup in the text from being interpreted; "<b>" shows as typed.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setFont(TextStyles::callout());
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(12);
    // The stretch of 1 against the button's 0 gives the label the spare width.
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    if (m_action) {
        m_button = new QPushButton(m_action->title);
        m_button->setObjectName(QStringLiteral("noticeBox.action"));
        // The small control size.
        m_button->setFont(TextStyles::callout());
        m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(m_button, &QPushButton::clicked, this, [this] {
            // An action may carry a title without a function; calling an empty std::function would
            // throw.
            if (m_action && m_action->run)
                m_action->run();
        });
        row->addWidget(m_button, 0, Qt::AlignVCenter);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &NoticeBox::syncColours);
    // The signal reports changes only, so the first colours are set here.
    syncColours();
}

void NoticeBox::setText(const QString &text) { m_label->setText(text); }

void NoticeBox::setActionTitle(const QString &title)
{
    // Without an action both checks fail and the title is dropped; no button is made later.
    if (m_action)
        m_action->title = title;
    if (m_button)
        m_button->setText(title);
}

void NoticeBox::syncColours()
{
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, resolved(Palette::inkSoft(), DesktopAppearance::shared().appearance()));
    m_label->setPalette(palette);
    // The fill is not part of any palette, so the box has to be repainted for the new appearance
    // to show.
    update();
}

void NoticeBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(path, resolved(Palette::fill(), DesktopAppearance::shared().appearance()));
}

void NoticeBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace PellarX
