#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace PellarX {

// The section heading of a list: a serif title and, beside it on the same
// baseline, an optional one-line hint.
class ListHeading final : public QWidget {
    Q_OBJECT
public:
    explicit ListHeading(QString title, std::optional<QString> hint = std::nullopt, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ListHeading)

    void setTitle(const QString &title);
    void setHint(const std::optional<QString> &hint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    std::optional<QString> m_hint;
};

} // namespace PellarX
