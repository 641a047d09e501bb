#pragma once

#include <PellarX/components/Navigate.h>
#include <PellarX/reading/ReadingStack.h>

#include <PellarKit/articles/PellarXService.h>
#include <PellarKit/articles/XAuthorPage.h>

#include <QPointer>
#include <QWidget>

#include <exception>
#include <optional>
#include <stop_token>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace PellarX {

class AppModel;
class ConfirmationAlert;
class NoticeBox;
class RelatedRow;

// A public author's page: the name, a notice while the author is hidden,
// and the author's articles, a page at a time as the end of the list comes
// into view. A refresh of the application model shows the first page again;
// a next page that was asked for before that refresh is dropped.
class AuthorView final : public QWidget {
    Q_OBJECT

public:
    using State = ReadingStack::State;

    explicit AuthorView(AppModel &model, QString id, QString name, Navigate navigate, QWidget *parent = nullptr);
    // Shows a back button while the way back is available.
    void setBack(Back back);
    QToolButton &backButton() const { return *m_back; }
    ~AuthorView() override;
    Q_DISABLE_COPY_MOVE(AuthorView)

    const QString &id() const { return m_id; }
    State state() const;
    const std::optional<PellarKit::XAuthorPage> &page() const { return m_page; }
    bool isLoadingMore() const { return m_loadingMore; }
    // The loaded author's name, else the name the link knew.
    QString title() const;
    QStringList moreEntries() const;

    // The articles of `kept` and, after them in their order, those of
    // `next` not listed yet; the cursor and more-to-come flag of `next`.
    static PellarKit::XAuthorPage merged(PellarKit::XAuthorPage kept, const PellarKit::XAuthorPage &next);

    QToolButton &shareButton() const { return *m_share; }
    QToolButton &moreButton() const { return *m_more; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QProgressBar *moreIndicator() const { return m_indicator; }
    ConfirmationAlert &confirmation() const { return *m_confirmation; }

    void load();
    void loadMore();
    void confirmHide();

protected:
    void showEvent(QShowEvent *event) override;

signals:
    void titleChanged();

private:
    static QCoro::Task<void> runFirst(QPointer<AuthorView> view, PellarKit::PellarXService reader, QString id,
                                      std::stop_token stop, quint64 generation);
    static QCoro::Task<void> runNext(QPointer<AuthorView> view, PellarKit::PellarXService reader, QString id,
                                     PellarKit::XAuthorPage kept, quint64 listing);
    void firstLoaded(PellarKit::XAuthorPage page);
    void firstFailed(std::exception_ptr error);
    void nextLoaded(quint64 listing, std::optional<PellarKit::XAuthorPage> page);
    void sync();
    void syncToolbar();
    void syncNotice();
    void fillMoreMenu();
    void checkIndicator();
    QString currentName() const;

    AppModel &m_model;
    const QString m_id;
    const QString m_name;
    Navigate m_navigate;

    std::optional<PellarKit::XAuthorPage> m_page;
    std::exception_ptr m_failure;
    bool m_loadingMore = false;
    std::stop_source m_stop;
    // Counts first-page loads; an answer to an earlier one is stale.
    quint64 m_generation = 0;
    // Counts the first pages shown; a next page asked for from an earlier
    // one is stale.
    quint64 m_listing = 0;
    std::optional<State> m_shownState;
    bool m_indicatorInView = false;

    Back m_backAction;
    QToolButton *m_back;
    QToolButton *m_share;
    QToolButton *m_more;
    QStackedLayout *m_content;
    QWidget *m_current = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_heading = nullptr;
    QWidget *m_noticeHolder = nullptr;
    NoticeBox *m_notice = nullptr;
    RelatedRow *m_list = nullptr;
    QProgressBar *m_indicator = nullptr;
    ConfirmationAlert *m_confirmation;
};

} // namespace PellarX
