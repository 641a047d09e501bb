#pragma once

#include <PellarKit/articles/XArticle.h>
#include <PellarKit/articles/XReportReason.h>

#include <QDialog>

#include <optional>

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace PellarX {

class AppModel;

// Reports an article: one of the platform's reasons and an optional detail
// of at most 1,000 characters. Return sends, Shift+Return starts a new line
// in the detail. A report that reaches the service is thanked with a toast
// even when the sheet was closed while it was on its way.
class ReportSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 440;

    explicit ReportSheet(AppModel &model, PellarKit::XArticle article, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ReportSheet)

    const std::optional<PellarKit::XReportReason> &reason() const { return m_reason; }
    void setReason(PellarKit::XReportReason reason);
    QString detail() const;
    bool isSending() const { return m_sending; }
    const std::optional<QString> &error() const { return m_error; }
    QPlainTextEdit &detailField() const { return *m_detail; }
    QPushButton &sendButton() const { return *m_send; }
    // Starts sending, when a reason is chosen and nothing is on its way.
    void send();

    // The text cut to the detail limit, in user-perceived characters.
    static QString limited(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void limitDetail();
    void finished(bool sent, std::optional<QString> error);

    AppModel &m_model;
    PellarKit::XArticle m_article;
    std::optional<PellarKit::XReportReason> m_reason;
    bool m_sending = false;
    std::optional<QString> m_error;
    QButtonGroup *m_reasons;
    QPlainTextEdit *m_detail;
    QLabel *m_errorLabel;
    QPushButton *m_cancel;
    QPushButton *m_send;
};

} // namespace PellarX
