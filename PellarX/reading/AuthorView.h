#pragma once

#include <PellarX/components/Navigate.h>
#include <PellarX/reading/ReadingFrame.h>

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
class AuthorView final : public ReadingFrame {
    Q_OBJECT

public:
    explicit AuthorView(AppModel &model, QString id, QString name, Navigate navigate, QWidget *parent = nullptr);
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

    QScrollArea *scrollArea() const { return m_scroll; }
    QProgressBar *moreIndicator() const { return m_indicator; }

    void load();
    void loadMore();
    void confirmHide();

signals:
    void titleChanged();

private:
    static QCoro::Task<void> runNext(QPointer<AuthorView> view, PellarKit::PellarXService reader, QString id,
                                     PellarKit::XAuthorPage kept, quint64 listing);
    void firstLoaded(PellarKit::XAuthorPage page);
    void nextLoaded(quint64 listing, std::optional<PellarKit::XAuthorPage> page);
    void sync() override;
    bool hasContent() const override { return m_page.has_value(); }
    void syncToolbar() override;
    void syncNotice();
    void fillMoreMenu();
    void checkIndicator();
    QString currentName() const;

    const QString m_id;
    const QString m_name;
    Navigate m_navigate;

    std::optional<PellarKit::XAuthorPage> m_page;
    bool m_loadingMore = false;
    // Counts the first pages shown; a next page asked for from an earlier
    // one is stale.
    quint64 m_listing = 0;
    bool m_indicatorInView = false;

    QScrollArea *m_scroll = nullptr;
    QLabel *m_heading = nullptr;
    QWidget *m_noticeHolder = nullptr;
    NoticeBox *m_notice = nullptr;
    RelatedRow *m_list = nullptr;
    QProgressBar *m_indicator = nullptr;
};

} // namespace PellarX
