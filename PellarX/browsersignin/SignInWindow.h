#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QWebEngineProfile;
class QWebEngineView;

namespace PellarX {

class CallbackSchemeHandler;

// The window of one browser sign-in: the provider's page in a web view of
// its own, on a fresh off-the-record profile (no cookies, cache or storage
// shared with any other page or kept after it), with the site's host name
// above it. It ends once: with the first callback address the page reaches,
// or with an empty address when the reader closes it.
class SignInWindow final : public QDialog {
    Q_OBJECT
public:
    explicit SignInWindow(const QUrl &start, QWidget *parent = nullptr);
    ~SignInWindow() override;
    Q_DISABLE_COPY_MOVE(SignInWindow)

    QWebEngineView *view() const { return m_view; }
    bool hasEnded() const { return m_ended; }

    void reject() override;

signals:
    void ended(const QUrl &callback);

private:
    void finish(const QUrl &callback);
    void retranslate();

    bool m_ended = false;
    QWebEngineProfile *m_profile = nullptr;
    CallbackSchemeHandler *m_handler = nullptr;
    QWebEngineView *m_view = nullptr;
    QLabel *m_host = nullptr;
    QLabel *m_title = nullptr;
    class QPushButton *m_cancel = nullptr;
};

} // namespace PellarX
