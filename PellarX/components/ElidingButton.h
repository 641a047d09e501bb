#pragma once

#include <QPushButton>

namespace PellarX {

// A push button whose label stays on one line: cut with an ellipsis when the
// button is narrower than it, with the whole label in its tooltip then.
class ElidingButton final : public QPushButton {
    Q_OBJECT
public:
    explicit ElidingButton(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ElidingButton)

    QString fullText() const { return m_fullText; }
    void setFullText(const QString &text);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_fullText;
};

} // namespace PellarX
