#pragma once

#include <QString>
#include <QUuid>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QTimer;

namespace PellarX {

// The banner of the current toast at the bottom of the area it covers: the
// message and, when the toast can be undone, an undo button. It hides after
// 3 seconds, or 6 with undo; every new toast (a new id) gets its own full
// time. The owner keeps which toast is current (the application model) and
// passes it in; the host asks the owner to clear a toast through the clear
// handler, which should clear it only while it is still the current one.
class ToastHost final : public QWidget {
    Q_OBJECT
public:
    struct Item final {
        QUuid id;
        QString message;
        // Run once, after the banner is gone, when the reader presses undo.
        std::function<void()> undo;
    };

    struct Timings final {
        std::chrono::milliseconds plain{3000};
        std::chrono::milliseconds withUndo{6000};
        std::chrono::milliseconds animation{160};
    };

    explicit ToastHost(QWidget &area);
    explicit ToastHost(QWidget &area, Timings timings);
    // A toast still current when the host goes (its window closes) is cleared.
    ~ToastHost() override;
    Q_DISABLE_COPY_MOVE(ToastHost)

    void setToast(std::optional<Item> toast);
    const std::optional<Item> &toast() const { return m_toast; }

    // Without one, the host clears its own toast when the id matches.
    void setClearHandler(std::function<void(const QUuid &)> handler);

    // How long a toast stays.
    static std::chrono::milliseconds duration(const Item &item, const Timings &timings);

    static constexpr int maximumBannerWidth = 520;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void requestClear(const QUuid &id);
    void pressUndo();
    void place(int lift = 0);
    void enter();
    void leave();

    QWidget &m_area;
    Timings m_timings;
    std::optional<Item> m_toast;
    std::function<void(const QUuid &)> m_clear;
    QWidget *m_banner;
    QLabel *m_message;
    QPushButton *m_undo;
    QTimer *m_dismissal;
    QGraphicsOpacityEffect *m_opacity;
    QPropertyAnimation *m_fade;
    QPropertyAnimation *m_slide;
    bool m_closing = false;
};

} // namespace PellarX
