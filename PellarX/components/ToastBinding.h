#pragma once

#include <QObject>

namespace PellarX {

class AppModel;
class ToastHost;

// Shows the model's current toast in a host: every change of the model's
// toast reaches the banner; the banner's timer and its undo button clear the
// toast in the model, and only while it is still the one they showed; undo
// runs the toast's action on its own, nothing waits for it. Lives as a child
// of the host.
class ToastBinding final : public QObject {
    Q_OBJECT
public:
    ToastBinding(AppModel &model, ToastHost &host);
    Q_DISABLE_COPY_MOVE(ToastBinding)

private:
    void sync();

    AppModel &m_model;
    ToastHost &m_host;
};

} // namespace PellarX
