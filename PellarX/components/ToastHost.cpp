/*
 * Runs one toast banner through its life: setToast fills it, starts the dismissal timer and slides
 * the host in, while an empty toast slides it out and hides it when the fade ends. The timer and
 * the undo button don't remove the banner themselves. They go through requestClear, and with a
 * clear handler set the banner leaves when the owner answers with an empty setToast. The toast's
 * id decides whether a call starts a new run or refreshes the one on screen.
 */
#include "ToastHost.h"

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/TextStyles.h>

#include <PellarKit/localization/L10n.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>

namespace PellarX {

using PellarKit::L;

namespace {

constexpr int sideMargin = 16; // room for the shadow beside the banner
constexpr int topMargin = 10;
constexpr int bottomGap = 20; // keeps the banner off the window's edge
constexpr int slideDistance = 8;

// The banner's own box: the accent fill, the inverse of the page.
class Banner final : public QWidget {
public:
    Banner() { setAttribute(Qt::WA_TranslucentBackground); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(path, resolved(Palette::accent(), DesktopAppearance::shared().appearance()));
    }
};

// A soft shadow under the banner: black at 18%, blurred over 14 pixels,
// 5 pixels down. Painted by hand, because the host's fade already takes the
// one graphics effect a widget can have.
void paintShadow(QPainter &painter, const QRectF &banner)
{
    constexpr int steps = 14;
    painter.setPen(Qt::NoPen);
    for (int i = steps; i >= 1; --i) {
        const double spread = i;
        // This is 0.024 per layer. The layers weigh 1/14 for the outermost up to 14/14 for the
        // innermost, 7.5 in all, so under the banner their alphas add up to 0.18. Blending makes
        // the result slightly lighter than that sum.
        const double alpha = 0.18 * 2.0 / (steps + 1);
        QPainterPath path;
        path.addRoundedRect(banner.translated(0, 5).adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                            12 + spread / 2, 12 + spread / 2);
        painter.fillPath(path, QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha * (steps - i + 1) / steps)));
    }
}

} // namespace

ToastHost::ToastHost(QWidget &area)
    : ToastHost(area, Timings{})
{
}

ToastHost::ToastHost(QWidget &area, Timings timings)
    : QWidget(&area)
    , m_area(area)
    , m_timings(timings)
    , m_banner(new Banner)
    , m_message(new QLabel)
    , m_undo(new QPushButton)
    , m_dismissal(new QTimer(this))
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_fade(new QPropertyAnimation(m_opacity, "opacity", this))
    , m_slide(new QPropertyAnimation(this, "pos", this))
{
    setObjectName(QStringLiteral("toastHost"));
    m_banner->setObjectName(QStringLiteral("toastBanner"));
    m_message->setObjectName(QStringLiteral("toastMessage"));
    m_undo->setObjectName(QStringLiteral("toastUndo"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFont(TextStyles::callout());
    m_undo->setFlat(true);
    m_undo->setFont(TextStyles::callout(QFont::DemiBold));
    m_undo->setCursor(Qt::PointingHandCursor);

    auto *row = new QHBoxLayout(m_banner);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(14);
    row->addWidget(m_message, 1);
    row->addWidget(m_undo, 0, Qt::AlignVCenter);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(sideMargin, topMargin, sideMargin, bottomGap);
    outer->addWidget(m_banner);

    setGraphicsEffect(m_opacity);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    // Both directions share this animation. A fade that ends with a toast set was an entrance, so
    // the host stays; without one it was an exit.
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (!m_toast)
            hide();
    });

    m_dismissal->setSingleShot(true);
    m_dismissal->setTimerType(Qt::PreciseTimer);
    connect(m_dismissal, &QTimer::timeout, this, [this] {
        if (m_toast)
            requestClear(m_toast->id);
    });
    connect(m_undo, &QPushButton::clicked, this, &ToastHost::pressUndo);
    // Passing the same toast again keeps its id, so the colours are resolved anew while the timer
    // runs on.
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, [this] {
        if (m_toast)
            setToast(m_toast);
    });
    area.installEventFilter(this);
    hide();
}

ToastHost::~ToastHost()
{
    // The owner may answer the clear by handing the host its new (empty)
    // toast while it goes: that is ignored from here on.
    m_closing = true;
    m_dismissal->stop();
    if (m_toast)
        requestClear(m_toast->id);
}

std::chrono::milliseconds ToastHost::duration(const Item &item, const Timings &timings)
{
    return item.undo ? timings.withUndo : timings.plain;
}

void ToastHost::setClearHandler(std::function<void(const QUuid &)> handler) { m_clear = std::move(handler); }

void ToastHost::setToast(std::optional<Item> toast)
{
    if (m_closing)
        return;
    // Worked out before the move, while the old id is still there. The same id refreshes texts and
    // colours only; it gets no extra time and no second entrance.
    const bool isNew = toast && (!m_toast || m_toast->id != toast->id);
    m_toast = std::move(toast);
    if (!m_toast) {
        m_dismissal->stop();
        leave();
        return;
    }
    const Appearance appearance = DesktopAppearance::shared().appearance();
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, resolved(Palette::onAccent(), appearance));
    palette.setColor(QPalette::ButtonText, resolved(Palette::onAccent(), appearance));
    m_message->setPalette(palette);
    m_undo->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0 2px; background: transparent; color: %1; }")
            .arg(resolved(Palette::onAccent(), appearance).name()));
    m_message->setText(m_toast->message);
    m_undo->setText(L("undo"));
    m_undo->setVisible(static_cast<bool>(m_toast->undo));
    m_banner->update();
    if (isNew) {
        // Starting a running timer restarts it, so a toast that replaces another doesn't inherit
        // the time already used up.
        m_dismissal->start(duration(*m_toast, m_timings));
        enter();
    } else {
        place();
    }
}

// With a handler the host leaves m_toast alone and waits for the owner's setToast. Comparing the
// id is then the handler's task.
void ToastHost::requestClear(const QUuid &id)
{
    if (m_clear) {
        m_clear(id);
        return;
    }
    if (m_toast && m_toast->id == id)
        setToast(std::nullopt);
}

void ToastHost::pressUndo()
{
    if (!m_toast)
        return;
    // Copied first, because the clear may empty m_toast before the next line is reached. The
    // delayed call hangs on qApp, not on this host, so the action still runs if the host is
    // destroyed meanwhile.
    auto undo = m_toast->undo;
    requestClear(m_toast->id);
    // The undo runs on its own after the click; nothing waits for it.
    if (undo)
        QTimer::singleShot(0, qApp, std::move(undo));
}

// Sizes the host to its message and centres it at the bottom of the area. In an area 800 wide, a
// natural width of 234 gives a host of 266 at x 267; a natural width of 934 is cut to a banner of
// 520 and the text wraps. A positive lift puts the host lower, since y grows downwards.
void ToastHost::place(int lift)
{
    const int available = qMax(0, m_area.width() - 2 * sideMargin);
    // As wide as the message on one line, up to the limit; then it wraps.
    const auto margins = m_banner->layout()->contentsMargins();
    int natural = margins.left() + margins.right() + m_message->fontMetrics().horizontalAdvance(m_message->text()) + 2;
    // isVisibleTo reads the button's own setting, even while the host or its window is hidden;
    // isVisible would then leave out the button's width.
    if (m_undo->isVisibleTo(m_banner))
        natural += m_banner->layout()->spacing() + m_undo->sizeHint().width();
    const int bannerWidth = qMin(maximumBannerWidth, qMin(available, natural));
    const int width = bannerWidth + 2 * sideMargin;
    // The height follows from the width just chosen, because a narrower banner wraps its message
    // over more lines.
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : layout()->sizeHint().height();
    resize(width, height);
    move((m_area.width() - width) / 2, m_area.height() - height + lift);
}

void ToastHost::enter()
{
    // An exit may still be running. Left alone, it would go on moving and fading the host against
    // the new entrance.
    m_fade->stop();
    m_slide->stop();
    show();
    raise();
    if (DesktopAppearance::shared().reducesMotion() || m_timings.animation.count() <= 0) {
        place();
        // An earlier exit may have left the opacity at 0, and no fade runs here to raise it.
        m_opacity->setOpacity(1);
        return;
    }
    // Starts 8 pixels below the resting place and slides up to it, so the end point is the start
    // less the same distance.
    place(slideDistance);
    const QPoint end(x(), y() - slideDistance);
    m_slide->setDuration(static_cast<int>(m_timings.animation.count()));
    m_slide->setStartValue(pos());
    m_slide->setEndValue(end);
    m_fade->setDuration(static_cast<int>(m_timings.animation.count()));
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_slide->start();
    m_fade->start();
}

void ToastHost::leave()
{
    m_slide->stop();
    if (!isVisible())
        return;
    if (DesktopAppearance::shared().reducesMotion() || m_timings.animation.count() <= 0) {
        // Hidden directly, since without a fade the finished handler that hides the host doesn't
        // come into play.
        m_fade->stop();
        hide();
        return;
    }
    m_fade->stop();
    m_fade->setDuration(static_cast<int>(m_timings.animation.count()));
    // Starts from the present opacity, so a toast cleared halfway through its entrance doesn't
    // flash to full strength before it fades.
    m_fade->setStartValue(m_opacity->opacity());
    m_fade->setEndValue(0.0);
    m_slide->setDuration(static_cast<int>(m_timings.animation.count()));
    m_slide->setStartValue(pos());
    m_slide->setEndValue(pos() + QPoint(0, slideDistance));
    m_slide->start();
    m_fade->start();
}

// The shadow falls in the margins around the banner. The banner is a child, so it paints over the
// middle of it.
void ToastHost::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintShadow(painter, QRectF(m_banner->geometry()));
}

bool ToastHost::eventFilter(QObject *watched, QEvent *event)
{
    // The area's resizes are watched, not consumed. Without a toast nothing needs to be kept in
    // place, and an exit in progress is left to finish.
    if (watched == &m_area && event->type() == QEvent::Resize && m_toast)
        place();
    return QWidget::eventFilter(watched, event);
}

} // namespace PellarX
