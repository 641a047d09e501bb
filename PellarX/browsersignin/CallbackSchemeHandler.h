#pragma once

#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

namespace PellarX {

// Catches the browser sign-in's callback address. Nothing is served: the
// request is aborted and its address handed on.
class CallbackSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    explicit CallbackSchemeHandler(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(CallbackSchemeHandler)

    void requestStarted(QWebEngineUrlRequestJob *job) override;

signals:
    void called(const QUrl &url);
};

} // namespace PellarX
