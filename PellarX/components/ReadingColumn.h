#pragma once

#include <QWidget>

namespace PellarX {

// Holds its content at most maxWidth wide, 44 pixels in from either side,
// centred in whatever width it is given.
class ReadingColumn final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidePadding = 44;

    explicit ReadingColumn(int maxWidth, QWidget *content, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ReadingColumn)

    QWidget *content() const { return m_content; }

    // The content's frame for a column of the given width.
    static QRect contentFrame(int columnWidth, int columnHeight, int maxWidth);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_maxWidth;
    QWidget *m_content;
};

} // namespace PellarX
