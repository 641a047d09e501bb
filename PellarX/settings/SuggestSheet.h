#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace PellarX {

// The sheet in which a signed-in reader writes a suggestion and sends it.
// It stays open after sending and shows that the suggestion arrived.
class SuggestSheet final : public QDialog {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<void>(QString)>;

    static constexpr int maximumCharacters = 2000;

    SuggestSheet(Send send, QWidget *parent);
    Q_DISABLE_COPY_MOVE(SuggestSheet)

    // Whether a text may be sent: something is left after trimming, and at
    // most 2000 user-perceived characters.
    static bool sendable(const QString &text);

    bool isSending() const { return m_sending; }
    bool isSent() const { return m_sent; }

private:
    static QCoro::Task<void> runSend(QPointer<SuggestSheet> sheet, Send send, QString text);
    void send();
    void sync();

    Send m_send;
    bool m_sending = false;
    bool m_sent = false;
    std::exception_ptr m_failure;
    QLabel *m_title;
    QLabel *m_about;
    QPlainTextEdit *m_editor;
    QLabel *m_error;
    QPushButton *m_cancel;
    QPushButton *m_sendButton;
    QLabel *m_doneMark;
    QLabel *m_done;
    QPushButton *m_doneButton;
};

} // namespace PellarX
