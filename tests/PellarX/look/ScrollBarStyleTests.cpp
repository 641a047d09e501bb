/*
 * Measures and draws a styled vertical scroll bar in the light and then the dark appearance. The
 * geometry comes from asking the style for its parts, while the colours are read from a picture of
 * the bar, so both what the style reports and what it paints are checked. Two helpers turn a pair
 * of colours into a contrast ratio. The appearance override is shared by the whole process, so the
 * test clears it at the end.
 */
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/IndicatorStyle.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/ScrollBarStyle.h>

#include <QHash>
#include <QImage>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <cmath>

using namespace PellarX;

namespace {

// Relative luminance from 0 for black to 1 for white. Each channel is first made linear, since
// sRGB values are not proportional to light; the three weights add up to 1.
double luminance(const QColor &colour)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The lighter colour is always divided by the darker, so the order of the arguments does not
// matter. The added 0.05 keeps the divisor above zero: black against white gives 1.05 / 0.05 = 21.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

TEST(ScrollBarStyle, thinBarsWithoutArrowsAndAThumbThatStandsOutInBothAppearances)
{
    ScrollBarStyle style(new IndicatorStyle);
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        DesktopAppearance::shared().setOverride(appearance);
        QScrollBar bar(Qt::Vertical);
        // A widget does not take ownership of its style, so the style is declared outside the loop
        // and outlives each bar. It is set before the size hint is asked for, because the hint
        // depends on it.
        bar.setStyle(&style);
        bar.setRange(0, 900);
        bar.setPageStep(100);
        bar.setValue(400);
        bar.resize(bar.sizeHint().width(), 300);
        EXPECT_LE(bar.sizeHint().width(), 10);

        // Filled in by hand because the scroll bar's own initStyleOption is protected.
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.pageStep = bar.pageStep();
        option.sliderPosition = bar.value();
        option.rect = bar.rect();
        for (const auto button : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarFirst,
                                  QStyle::SC_ScrollBarLast})
            EXPECT_TRUE(style.subControlRect(QStyle::CC_ScrollBar, &option, button, &bar).isEmpty()) << button;
        const QRect thumb = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
        // The bar shows 100 of 900 + 100 steps, so the thumb takes a tenth of the 300 pixels. At
        // value 400 it starts at 400 / 900 of the remaining 270, which is 120.
        EXPECT_EQ(thumb.height(), 30);
        EXPECT_GT(thumb.top(), 100);

        // The colours as drawn: the most common one is the track, the one in
        // the thumb's middle the thumb.
        const QImage image = bar.grab().toImage();
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++counts[image.pixel(x, y)];
        QRgb track = 0;
        // The first colour met replaces the initial 0 unless 0 was itself drawn; after that only a
        // higher count does. The thumb covers just a tenth of the length, so the track has the
        // most pixels.
        for (auto it = counts.begin(); it != counts.end(); ++it)
            if (!counts.contains(track) || it.value() > counts.value(track))
                track = it.key();
        const QColor thumbColour = image.pixelColor(thumb.center());
        EXPECT_EQ(QColor(track), resolved(Palette::fill(), appearance));
        EXPECT_GE(contrast(thumbColour, QColor(track)), 3.0)
            << (appearance == Appearance::dark ? "dark " : "light ") << thumbColour.name().toStdString() << " on "
            << QColor(track).name().toStdString();
    }
    // No check inside the loop returns early, so this line is reached even when one fails, and
    // later tests do not inherit the dark appearance.
    DesktopAppearance::shared().setOverride(std::nullopt);
}

} // namespace
