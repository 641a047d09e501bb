#pragma once

#include <QProxyStyle>

namespace PellarX {

// Draws radio and check indicators from the palette's own roles (outline in
// Dark, fill in Base, mark in Text), so that they stay visible on the
// reader's dark paper, where the desktop style's outline (a darker shade of
// the window) all but vanishes. Everything else is the desktop style's.
class IndicatorStyle final : public QProxyStyle {
    Q_OBJECT
public:
    IndicatorStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

} // namespace PellarX
