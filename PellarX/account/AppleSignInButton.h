#pragma once

#include <QAbstractButton>

class QTimer;

namespace PellarX {

// The provider button of the sign-in sheet: white on black in the light
// appearance, black on white in the dark one, with the last-used badge when
// the reader signed in this way last time. While the sign-in runs it shows a
// spinner instead of its mark. Drawn at 0.75 while pressed, 0.45 disabled.
class AppleSignInButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit AppleSignInButton(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(AppleSignInButton)

    void setWorking(bool working);
    bool isWorking() const { return m_working; }
    void setLastUsed(bool lastUsed);
    bool isLastUsed() const { return m_lastUsed; }

    static double opacity(bool enabled, bool pressed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void sync();

    bool m_working = false;
    bool m_lastUsed = false;
    int m_spin = 0;
    QTimer *m_spinner;
};

} // namespace PellarX
