#pragma once

#include <QProxyStyle>

class QPushButton;

namespace PellarX {

// The two actions of a sheet or panel share one shape: a full-width rounded
// box at least 34 pixels high with a centred label. The primary action is
// paper on an accent box, faded while pressed and more so while disabled;
// the secondary one is ink on a card box with a thin border, faded while
// pressed and never dimmed when disabled.
class ButtonStyle final : public QProxyStyle {
    Q_OBJECT
public:
    enum class Role { primary, secondary };

    static constexpr int minimumHeight = 34;
    static constexpr double cornerRadius = 8;

    // One style object per role serves every button.
    static ButtonStyle &shared(Role role);
    static void apply(QPushButton &button, Role role);

    static double opacity(Role role, bool enabled, bool pressed);
    // Any button whose action destroys something: its label in the error
    // colour of the appearance shown now.
    static void markDestructive(QPushButton &button);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;

private:
    explicit ButtonStyle(Role role);

    Role m_role;
};

} // namespace PellarX
