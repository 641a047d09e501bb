#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace PellarX {

// A rounded notice above a page (an author who is hidden), with an optional
// small button.
class NoticeBox final : public QWidget {
    Q_OBJECT

public:
    struct Action final {
        QString title;
        std::function<void()> run;
    };

    explicit NoticeBox(QString text, std::optional<Action> action = std::nullopt, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(NoticeBox)

    void setText(const QString &text);
    void setActionTitle(const QString &title);
    QLabel &label() const { return *m_label; }
    // Null without an action.
    QPushButton *button() const { return m_button; }

    static constexpr int padding = 12;
    static constexpr int cornerRadius = 10;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void syncColours();

    QLabel *m_label;
    QPushButton *m_button = nullptr;
    std::optional<Action> m_action;
};

} // namespace PellarX
