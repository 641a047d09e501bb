/*
 * Takes over the measurements, layout, hit testing and painting of scroll bars and passes
 * everything else to the wrapped style. subControlRect is the one source of geometry: hit testing
 * and painting both ask it, so the thumb on screen is the thumb that can be grabbed. The
 * appearance is looked up at each paint and not kept.
 */
#include "ScrollBarStyle.h"

#include "DesktopAppearance.h"
#include "Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>

namespace PellarX {

ScrollBarStyle::ScrollBarStyle(QStyle *base)
    : QProxyStyle(base)
{
}

int ScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return thickness;
    // subControlRect reads the same constant directly, so both stay in step only while this
    // returns it.
    case PM_ScrollBarSliderMin:
        return minimumThumb;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int ScrollBarStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                              QStyleHintReturn *returnData) const
{
    // A click on the track jumps there, as on the desktops' thin bars.
    if (hint == SH_ScrollBar_LeftClickAbsolutePosition)
        return true;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect ScrollBarStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                                     const QWidget *widget) const
{
    // The cast gives null for a missing option or one of another type, and the wrapped style then
    // answers.
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const QRect track = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? track.width() : track.height();
    const int range = bar->maximum - bar->minimum;
    // With nothing to scroll the thumb fills the track. Otherwise it takes the visible share: a
    // track of 200, a range of 300 and a page of 100 give 200 * 100 / 400 = 50. A very long range
    // is held at 28, or at the track length if that is shorter, since qBound needs its lower bound
    // not to exceed the upper. The 64-bit product keeps large page steps from overflowing.
    int thumb = length;
    if (range > 0)
        thumb = qBound(qMin(minimumThumb, length), int(qint64(length) * bar->pageStep / (range + bar->pageStep)), length);
    // Maps the position onto the free length: 150 of 300 over 200 - 50 gives 75. sliderPosition
    // follows a drag even when the bar's value is updated only on release.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - thumb,
                                              bar->upsideDown);
    const QRect slider = horizontal ? QRect(track.left() + start, track.top(), thumb, track.height())
                                    : QRect(track.left(), track.top() + start, track.width(), thumb);
    switch (subControl) {
    case SC_ScrollBarGroove:
        return track;
    case SC_ScrollBarSlider:
        return slider;
    case SC_ScrollBarSubPage:
        return horizontal ? QRect(track.left(), track.top(), start, track.height())
                          : QRect(track.left(), track.top(), track.width(), start);
    // QRect's right and bottom are the last pixel inside, hence the + 1. In the example the thumb
    // covers 75 to 124, so this part starts at 125 and is 199 - 124 = 75 long.
    case SC_ScrollBarAddPage:
        return horizontal ? QRect(slider.right() + 1, track.top(), track.right() - slider.right(), track.height())
                          : QRect(track.left(), slider.bottom() + 1, track.width(), track.bottom() - slider.bottom());
    default:
        // No arrow buttons and no first or last buttons.
        return {};
    }
}

QStyle::SubControl ScrollBarStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                                         const QPoint &point, const QWidget *widget) const
{
    if (control != CC_ScrollBar)
        return QProxyStyle::hitTestComplexControl(control, option, point, widget);
    // These three parts cover the whole track, so the groove is never reported.
    for (const SubControl part : {SC_ScrollBarSlider, SC_ScrollBarSubPage, SC_ScrollBarAddPage}) {
        if (subControlRect(control, option, part, widget).contains(point))
            return part;
    }
    return SC_None;
}

void ScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                        const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const Appearance appearance = DesktopAppearance::shared().appearance();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(bar->rect, resolved(Palette::fill(), appearance));
    // With an empty range only the track is painted, although the layout gives a thumb of full
    // length.
    if (bar->maximum > bar->minimum) {
        // The state flags speak for the whole bar, so the active part is checked too; pointing at
        // the track leaves the thumb muted.
        const bool active = (bar->activeSubControls & SC_ScrollBarSlider)
            && (bar->state & (State_Sunken | State_MouseOver));
        // One pixel is left free on each side: a bar 8 thick gets a thumb 6 thick, and half of
        // that, 3, rounds its ends fully.
        const QRectF thumb = QRectF(subControlRect(control, option, SC_ScrollBarSlider, widget)).adjusted(1, 1, -1, -1);
        const qreal radius = qMin(thumb.width(), thumb.height()) / 2;
        QPainterPath path;
        path.addRoundedRect(thumb, radius, radius);
        painter->fillPath(path, resolved(active ? Palette::ink() : Palette::muted(), appearance));
    }
    painter->restore();
}

} // namespace PellarX
