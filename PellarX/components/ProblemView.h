#pragma once

#include <QWidget>

#include <exception>
#include <functional>

namespace PellarX {

class StateMessage;

// A failure as a state message: the error's text under a heading, and a
// button that retries. Follows the interface language.
class ProblemView final : public QWidget {
    Q_OBJECT
public:
    explicit ProblemView(std::exception_ptr error, std::function<void()> retry, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ProblemView)

    StateMessage &message() const { return *m_message; }

private:
    void sync();

    std::exception_ptr m_error;
    std::function<void()> m_retry;
    StateMessage *m_message;
};

} // namespace PellarX
