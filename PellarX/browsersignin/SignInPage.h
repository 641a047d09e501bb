#pragma once

#include <QWebEnginePage>

namespace PellarX {

// The sign-in window's page: it may go to web pages and to the callback
// scheme, nowhere else, and opens no windows of its own. Its own main
// frame going to the callback address is the end of the sign-in, and the
// only thing that is: the address is reported, never loaded.
class SignInPage final : public QWebEnginePage {
    Q_OBJECT
public:
    explicit SignInPage(QWebEngineProfile *profile, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SignInPage)

    static bool mayNavigate(const QUrl &url, bool isMainFrame);

signals:
    void callbackReached(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
};

} // namespace PellarX
