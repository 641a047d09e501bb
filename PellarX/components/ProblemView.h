#pragma once

#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

namespace PellarX {

class StateMessage;

// A failure as a state message: the error's text under a heading, and a
// button that retries. Follows the interface language. A failure the error
// texts know no words for is said once: under the heading goes what the
// service said of it, and without that the general text stands alone.
class ProblemView final : public QWidget {
    Q_OBJECT
public:
    explicit ProblemView(std::exception_ptr error, std::function<void()> retry, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ProblemView)

    StateMessage &message() const { return *m_message; }

    struct Texts {
        std::optional<QString> title;
        QString text;
    };
    static Texts texts(std::exception_ptr error);

private:
    void sync();

    std::exception_ptr m_error;
    std::function<void()> m_retry;
    StateMessage *m_message;
};

} // namespace PellarX
