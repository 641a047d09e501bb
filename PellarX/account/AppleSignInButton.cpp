#include "AppleSignInButton.h"

#include "BusySpinner.h"

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/TextStyles.h>

#include <PellarKit/localization/L10n.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace PellarX {

using PellarKit::L;

namespace {

constexpr int buttonHeight = 34;
constexpr double spacing = 6;
constexpr double markSize = 14;

QFont labelFont() { return TextStyles::body(QFont::DemiBold); }
QFont badgeFont() { return TextStyles::caption2(QFont::DemiBold); }

// The browser mark: the provider's own logo is not ours to draw.
void paintMark(QPainter &painter, const QRectF &box, const QColor &color)
{
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    const QPointF centre = box.center();
    const double r = box.width() / 2 - 1;
    painter.drawLine(QPointF(centre.x() - r, centre.y()), QPointF(centre.x() + r, centre.y()));
    painter.drawEllipse(QRectF(centre.x() - r / 2.4, box.top() + 1, 2 * r / 2.4, box.height() - 2));
}

} // namespace

AppleSignInButton::AppleSignInButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_spinner(new QTimer(this))
{
    setObjectName(QStringLiteral("appleSignIn"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    m_spinner->setInterval(90);
    connect(m_spinner, &QTimer::timeout, this, [this] {
        ++m_spin;
        update();
    });
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, qOverload<>(&QWidget::update));
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this,
            &AppleSignInButton::sync);
    sync();
}

double AppleSignInButton::opacity(bool enabled, bool pressed)
{
    if (!enabled)
        return 0.45;
    return pressed ? 0.75 : 1;
}

void AppleSignInButton::setWorking(bool working)
{
    m_working = working;
    if (working)
        m_spinner->start();
    else
        m_spinner->stop();
    update();
}

void AppleSignInButton::setLastUsed(bool lastUsed)
{
    m_lastUsed = lastUsed;
    sync();
}

void AppleSignInButton::sync()
{
    setText(L("login.apple"));
    setAccessibleName(L("login.apple"));
    setAccessibleDescription(m_lastUsed ? L("login.last") : QString());
    updateGeometry();
    update();
}

QSize AppleSignInButton::sizeHint() const
{
    double width = 28 + markSize + spacing + QFontMetricsF(labelFont()).horizontalAdvance(text());
    if (m_lastUsed)
        width += spacing + 14 + QFontMetricsF(badgeFont()).horizontalAdvance(L("login.last"));
    return {static_cast<int>(std::ceil(width)), buttonHeight};
}

QSize AppleSignInButton::minimumSizeHint() const { return {0, buttonHeight}; }

void AppleSignInButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void AppleSignInButton::paintEvent(QPaintEvent *)
{
    const bool dark = DesktopAppearance::shared().appearance() == Appearance::dark;
    const QColor foreground = dark ? Qt::black : Qt::white;
    const QColor fill = dark ? Qt::white : Qt::black;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity(isEnabled(), isDown()));
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(box, fill);

    const QFontMetricsF label(labelFont());
    const QFontMetricsF badge(badgeFont());
    const QString badgeText = L("login.last");
    const double badgeWidth = badge.horizontalAdvance(badgeText) + 14;
    const double available = width() - 28;
    double textWidth = label.horizontalAdvance(text());
    double rowWidth = markSize + spacing + textWidth + (m_lastUsed ? spacing + badgeWidth : 0);
    QString shown = text();
    if (rowWidth > available) {
        textWidth = qMax(0.0, textWidth - (rowWidth - available));
        shown = label.elidedText(text(), Qt::ElideRight, textWidth);
        rowWidth = available;
    }
    double x = (width() - rowWidth) / 2;
    const double middle = height() / 2.0;
    const QRectF mark(x, middle - markSize / 2, markSize, markSize);
    if (m_working)
        BusySpinner::paint(painter, mark, foreground, m_spin);
    else
        paintMark(painter, mark, foreground);
    x += markSize + spacing;
    painter.setPen(foreground);
    painter.setFont(labelFont());
    painter.drawText(QRectF(x, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    x += textWidth + spacing;
    if (m_lastUsed) {
        const double badgeHeight = badge.height() + 4;
        const QRectF capsule(x, middle - badgeHeight / 2, badgeWidth, badgeHeight);
        QColor tint = foreground;
        tint.setAlphaF(0.22f);
        QPainterPath path;
        path.addRoundedRect(capsule, badgeHeight / 2, badgeHeight / 2);
        painter.fillPath(path, tint);
        painter.setFont(badgeFont());
        painter.setPen(foreground);
        painter.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, badgeText);
    }
    if (hasFocus()) {
        QColor ring = dark ? QColor(0x1F1E1D) : QColor(0xF5F4ED);
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6.5, 6.5);
    }
}

} // namespace PellarX
