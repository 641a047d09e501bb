#pragma once

#include <QProxyStyle>

class QPushButton;

namespace PellarX {

// The main action of a sheet or panel: the label in paper on an accent box,
// faded while pressed and more so while disabled.
class PrimaryButtonStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // One style object serves every button.
    static PrimaryButtonStyle &shared();
    static void apply(QPushButton &button);

    static double opacity(bool enabled, bool pressed);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;

private:
    PrimaryButtonStyle() = default;
};

} // namespace PellarX
