#pragma once

#include <PellarX/model/LastSignIn.h>

#include <PellarKit/client/AuthProvider.h>
#include <PellarKit/client/LegalKind.h>

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace PellarX {

class AppModel;
class AppleSignInButton;
class BusySpinner;

// Where a signed-out reader signs in: with a one-time code sent to an
// address, or through the browser. The sheet only collects input, calls the
// service and shows progress and errors; the application model completes a
// sign-in and clears the request, which closes the sheet.
class SignInSheet final : public QDialog {
    Q_OBJECT
public:
    enum class Step { choose, email, code };

    struct State final {
        Step step = Step::choose;
        QString email;
        QString code;
        bool busy = false;
        bool appleWorking = false;
        bool lastApple = false;
        bool lastEmail = false;
        bool offersApple = true;
        std::optional<QString> error;
    };

    // Opens a legal document (the agree text's links).
    using OpenLegal = std::function<void(PellarKit::LegalKind)>;

    static constexpr int columnWidth = 340;
    static constexpr int sheetWidth = 420;

    explicit SignInSheet(AppModel &model, QString reason, OpenLegal openLegal, QWidget *parent = nullptr);
    ~SignInSheet() override;
    Q_DISABLE_COPY_MOVE(SignInSheet)

    const State &state() const { return m_state; }

    static State initialState(const std::optional<LastSignIn> &last);
    // Trimmed and lower-cased.
    static QString normalisedEmail(const QString &text);
    // User-perceived characters.
    static qsizetype characterCount(const QString &text);
    // The characters that are numbers in Unicode terms, the first six.
    static QString filteredCode(const QString &text);
    static bool offersApple(const std::vector<PellarKit::AuthProvider> &providers);
    // The agree template cut at its two links: three pieces, or nothing when
    // a translation lacks a placeholder.
    static std::optional<std::array<QString, 3>> agreePieces(const QString &templateText);
    // The agree text as label markup built from escaped pieces.
    static QString agreeMarkup();
    // "terms" opens the terms; any other host the privacy policy.
    static PellarKit::LegalKind legalKind(const QUrl &link);

    // The actions, as the buttons and Return run them.
    void chooseEmail();
    void back();
    void sendCode();
    void verify();
    void signInWithApple();

signals:
    void stateChanged();

private:
    static QCoro::Task<void> loadProviders(QPointer<SignInSheet> sheet);
    static QCoro::Task<void> runSend(QPointer<SignInSheet> sheet, QString address);
    static QCoro::Task<void> runVerify(QPointer<SignInSheet> sheet, QString email, QString code);
    static QCoro::Task<void> runApple(QPointer<SignInSheet> sheet);

    void codeEdited(const QString &text);
    void openLink(const QString &link);
    void sync();

    AppModel &m_model;
    QString m_reason;
    OpenLegal m_openLegal;
    State m_state;
    std::stop_source m_stop;

    QPushButton *m_back;
    QPushButton *m_later;
    QLabel *m_title;
    QLabel *m_subtitle;
    QStackedWidget *m_steps;
    AppleSignInButton *m_apple;
    QPushButton *m_emailChoice;
    QLabel *m_emailBadge;
    QLineEdit *m_emailField;
    QPushButton *m_send;
    BusySpinner *m_sendSpinner = nullptr;
    QLabel *m_same;
    QLineEdit *m_codeField;
    QPushButton *m_verify;
    BusySpinner *m_verifySpinner = nullptr;
    QPushButton *m_codeBack;
    QLabel *m_error;
    QLabel *m_agree;
};

} // namespace PellarX
