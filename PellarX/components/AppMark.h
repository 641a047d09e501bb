#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace PellarX {

// An application's mark: a square image by name ("AppMark", "PellarMark"),
// clipped to a rounded square whose corner radius is 0.225 of its edge.
class AppMark final : public QWidget {
    Q_OBJECT
public:
    explicit AppMark(int size, QString image, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(AppMark)

    static double cornerRadius(double size) { return 0.225 * size; }
    // The mark's image from the reader's resources; null for an unknown name.
    static QPixmap image(const QString &name);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size;
    QString m_image;
};

} // namespace PellarX
