#pragma once

#include <QWidget>

namespace PellarX {

// Plain text wrapped to the label's width in at most a given number of
// lines, the last one cut with an ellipsis when the text goes on. Its height
// follows its width, so layouts give it exactly the lines it shows.
class LineLimitedLabel final : public QWidget {
    Q_OBJECT
public:
    explicit LineLimitedLabel(int maxLines, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(LineLimitedLabel)

    QString text() const { return m_text; }
    void setText(const QString &text);
    int maxLines() const { return m_maxLines; }

    // The lines shown at a width.
    QStringList lines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int heightOf(int lineCount) const;

    QString m_text;
    int m_maxLines;
};

} // namespace PellarX
