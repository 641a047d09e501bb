#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace PellarX {

// A centred message for an empty or failed state: an optional heading, the
// text, and an optional button.
class StateMessage final : public QWidget {
    Q_OBJECT
public:
    struct Action final {
        QString label;
        std::function<void()> run;
    };

    explicit StateMessage(QString text, std::optional<QString> title = std::nullopt,
                          std::optional<Action> action = std::nullopt, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(StateMessage)

    void setText(const QString &text);
    void setTitle(const std::optional<QString> &title);
    void setAction(std::optional<Action> action);

    static constexpr int maximumWidth = 380;

protected:
    void changeEvent(QEvent *event) override;

private:
    void sync();

    QString m_text;
    std::optional<QString> m_title;
    std::optional<Action> m_action;
    QLabel *m_titleLabel;
    QLabel *m_textLabel;
    QPushButton *m_button;
};

} // namespace PellarX
