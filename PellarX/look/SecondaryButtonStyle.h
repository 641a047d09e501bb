#pragma once

#include <QProxyStyle>

class QPushButton;

namespace PellarX {

// The other action: ink on a card box with a thin border; faded while
// pressed, never dimmed when disabled.
class SecondaryButtonStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // One style object serves every button.
    static SecondaryButtonStyle &shared();
    static void apply(QPushButton &button);

    static double opacity(bool enabled, bool pressed);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;

private:
    SecondaryButtonStyle() = default;
};

} // namespace PellarX
