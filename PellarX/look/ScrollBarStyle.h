#pragma once

#include <QProxyStyle>

namespace PellarX {

// Thin scroll bars without arrow buttons, drawn from the palette: a rounded
// thumb in the muted colour on a track of the fill colour (at least 3:1 in
// both appearances), the thumb in ink while it is held or under the pointer.
// Everything else is the style it wraps.
class ScrollBarStyle final : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int thickness = 8;
    static constexpr int minimumThumb = 28;

    // Takes ownership of the style it wraps; none wraps the desktop's.
    explicit ScrollBarStyle(QStyle *base = nullptr);

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option, const QPoint &point,
                                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};

} // namespace PellarX
