#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace Scrivlet {

// A spinning wheel of spokes for work of unknown length. It turns only while
// it is visible, so a hidden one costs nothing.
class MarkdownBusyIndicator final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownBusyIndicator)

public:
    explicit MarkdownBusyIndicator(QWidget *parent = nullptr);
    ~MarkdownBusyIndicator() override = default;

    QSize sizeHint() const override;
    bool isSpinning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer m_timer;
    int m_step = 0;
};

} // namespace Scrivlet
