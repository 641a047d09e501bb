#pragma once

#include <QWidget>

class QLabel;

namespace PellarX {

// The detail column while no article is open: the reader's mark over its
// tagline, on paper.
class NothingOpen final : public QWidget {
    Q_OBJECT
public:
    explicit NothingOpen(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(NothingOpen)

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    QLabel *m_tagline;
};

} // namespace PellarX
