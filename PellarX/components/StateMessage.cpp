/*
 * Shows an optional title, a text and an optional button, centred in the space it gets. The
 * members m_text, m_title and m_action hold the state; each setter replaces one and calls sync(),
 * which writes them all to the child widgets. Appearance and palette changes take the same path to
 * recolour the labels. Words are shown as given: an owner that follows the language must set them
 * again, as ProblemView does.
 */
#include "StateMessage.h"

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/TextStyles.h>

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace PellarX {

namespace {

// The colour is resolved for the appearance in force at the call, so it has to be applied again
// after a change.
void colour(QLabel &label, const Scrivlet::MarkdownColor &color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, resolved(color, DesktopAppearance::shared().appearance()));
    label.setPalette(palette);
}

} // namespace

StateMessage::StateMessage(QString text, std::optional<QString> title, std::optional<Action> action, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_title(std::move(title))
    , m_action(std::move(action))
    , m_titleLabel(new QLabel)
    , m_textLabel(new QLabel)
    , m_button(new QPushButton)
{
    setObjectName(QStringLiteral("stateMessage"));
    m_titleLabel->setObjectName(QStringLiteral("stateTitle"));
    m_textLabel->setObjectName(QStringLiteral("stateText"));
    m_button->setObjectName(QStringLiteral("stateAction"));
    for (QLabel *label : {m_titleLabel, m_textLabel}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter);
    }
    m_titleLabel->setFont(TextStyles::headline());
    m_textLabel->setFont(TextStyles::callout());
    // The large control size.
    m_button->setFont(TextStyles::body());
    m_button->setMinimumHeight(28);
    m_button->setMinimumWidth(96);
    // Reads m_action at the click, so a later setAction() needs no new connection. An action with
    // no function to run still shows its button.
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_action && m_action->run)
            m_action->run();
    });

    auto *stack = new QWidget;
    stack->setMaximumWidth(maximumWidth);
    stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(stack);
    column->setContentsMargins(24, 40, 24, 40);
    column->setSpacing(10);
    column->addWidget(m_titleLabel);
    column->addWidget(m_textLabel);
    column->addWidget(m_button, 0, Qt::AlignHCenter);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Centred by stretches rather than alignment, so that the wrapped text
    // gets the height its width needs.
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(stack, 100);
    centred->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(centred);
    outer->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &StateMessage::sync);
    // Has to come after the layouts: sync() shows the labels, and a label without a parent would
    // open as a window of its own.
    sync();
}

void StateMessage::setText(const QString &text)
{
    m_text = text;
    sync();
}

void StateMessage::setTitle(const std::optional<QString> &title)
{
    m_title = title;
    sync();
}

void StateMessage::setAction(std::optional<Action> action)
{
    m_action = std::move(action);
    sync();
}

void StateMessage::changeEvent(QEvent *event)
{
    // Setting the labels' palettes in sync() sends this event to the labels, not to this widget,
    // so it doesn't call itself again.
    if (event->type() == QEvent::PaletteChange)
        sync();
    QWidget::changeEvent(event);
}

void StateMessage::sync()
{
    // Hidden widgets take no room in the layout, so a message without a title leaves no gap for
    // it. A title that is set but empty still counts as present.
    m_titleLabel->setVisible(m_title.has_value());
    m_titleLabel->setText(m_title.value_or(QString()));
    m_textLabel->setText(m_text);
    m_button->setVisible(m_action.has_value());
    m_button->setText(m_action ? m_action->label : QString());
    colour(*m_titleLabel, Palette::ink());
    colour(*m_textLabel, Palette::muted());
}

} // namespace PellarX
