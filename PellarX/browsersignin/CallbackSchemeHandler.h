#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace PellarX {

// Refuses every load of the browser sign-in's callback scheme: an image,
// a script or a frame of a page that points there is nothing but a load
// that fails. Only the page's own main frame going there ends the sign-in
// (SignInPage sees that before anything is loaded).
class CallbackSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    explicit CallbackSchemeHandler(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(CallbackSchemeHandler)

    void requestStarted(QWebEngineUrlRequestJob *job) override;
};

} // namespace PellarX
