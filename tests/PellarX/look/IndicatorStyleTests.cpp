/*
 * Draws real radio buttons and check boxes with the indicator style and measures how far the
 * indicator's pixels stand from the window colour in grey level. A helper returns the strongest
 * contrast for one appearance and state; the tests require a minimum of it, and more when the
 * button is checked.
 */
#include <PellarX/look/IndicatorStyle.h>
#include <PellarX/look/Palette.h>

#include <QCheckBox>
#include <QImage>
#include <QRadioButton>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <type_traits>

using PellarX::Appearance;
using PellarX::IndicatorStyle;
using PellarX::Palette;

namespace {

// The strongest difference in lightness, 0 to 255, between the window
// colour and any pixel of the button's indicator.
template <typename Button>
int indicatorContrast(Appearance appearance, bool checked)
{
    // Declared before the button so that it is destroyed after it: setStyle does not take
    // ownership.
    IndicatorStyle style;
    Button button(QStringLiteral("Spam"));
    button.setStyle(&style);
    button.setPalette(Palette::qtPalette(appearance));
    button.setChecked(checked);
    button.resize(button.sizeHint());
    QStyleOptionButton option;
    // Copies the button's current size, palette and state, so it follows the calls that set them.
    option.initFrom(&button);
    const auto element
        = std::is_same_v<Button, QRadioButton> ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
    const QRect indicator = style.subElementRect(element, &option, &button);
    const QImage image = button.grab().toImage();
    const int window = qGray(button.palette().color(QPalette::Window).rgb());
    // The maximum is taken, not the mean, so a thin outline on an empty box is enough.
    int strongest = 0;
    for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
        for (int x = indicator.left(); x <= indicator.right(); ++x)
            strongest = std::max(strongest, std::abs(qGray(image.pixel(x, y)) - window));
    }
    return strongest;
}

TEST(IndicatorStyle, radioAndCheckIndicatorsStandOutOnLightAndDarkPaper)
{
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        for (const bool checked : {false, true}) {
            // A window of grey 250 and a strongest pixel of 170 differ by 80 and just pass.
            EXPECT_GE(indicatorContrast<QRadioButton>(appearance, checked), 80)
                << (appearance == Appearance::dark ? "dark" : "light") << (checked ? " checked" : "");
            EXPECT_GE(indicatorContrast<QCheckBox>(appearance, checked), 80)
                << (appearance == Appearance::dark ? "dark" : "light") << (checked ? " checked" : "");
        }
    }
}

TEST(IndicatorStyle, aCheckedIndicatorCarriesAMark)
{
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        // Both calls build a new button, so the two values differ by the checked state alone.
        EXPECT_GT(indicatorContrast<QRadioButton>(appearance, true),
                  indicatorContrast<QRadioButton>(appearance, false));
        EXPECT_GT(indicatorContrast<QCheckBox>(appearance, true), indicatorContrast<QCheckBox>(appearance, false));
    }
}

} // namespace
