#pragma once

#include <PellarX/components/Navigate.h>
#include <PellarX/reading/ReadingStack.h>

#include <PellarX/components/WebLink.h>

#include <PellarKit/articles/PellarXService.h>
#include <PellarKit/articles/XArticleDetail.h>

#include <QPointer>
#include <QWidget>

#include <exception>
#include <optional>
#include <stop_token>

#include <qcoro/qcorotask.h>

class QScrollArea;
class QStackedLayout;
class QToolButton;

namespace PellarX {

class AppModel;
class ArticlePage;
class ConfirmationAlert;
class ReadingSettings;
class ReportSheet;

// One published article by id: the placeholder while it loads, the
// not-found message, the failure with a retry, or its page. It reloads on
// every refresh of the application model and counts the reading once, after
// its first successful load. Its toolbar shares the article's address,
// reports it, hides or shows its author and opens it in the browser.
class ArticleView final : public QWidget {
    Q_OBJECT

public:
    using State = ReadingStack::State;

    explicit ArticleView(AppModel &model, QString id, Navigate navigate, QWidget *parent = nullptr,
                         ReadingSettings *settings = nullptr, WebLink::Opener opener = &WebLink::open);
    // Shows a back button while the way back is available.
    void setBack(Back back);
    QToolButton &backButton() const { return *m_back; }
    ~ArticleView() override;
    Q_DISABLE_COPY_MOVE(ArticleView)

    const QString &id() const { return m_id; }
    State state() const;
    const std::optional<PellarKit::XArticleDetail> &article() const { return m_article; }
    // The article's title, empty while there is none.
    QString title() const;
    bool isCounted() const { return m_counted; }

    ArticlePage *page() const { return m_page; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QToolButton &shareButton() const { return *m_share; }
    QToolButton &moreButton() const { return *m_more; }
    ReportSheet *reportSheet() const;
    ConfirmationAlert &confirmation() const { return *m_confirmation; }

    // What the more menu offers, in order, as its entries' texts ("" for the
    // divider), for the current article and model.
    QStringList moreEntries() const;

    void load();
    void showReport();
    void confirmHide();

protected:
    void showEvent(QShowEvent *event) override;

signals:
    void titleChanged();

private:
    static QCoro::Task<void> run(QPointer<ArticleView> view, PellarKit::PellarXService reader, QString id,
                                 std::stop_token stop, quint64 generation);
    void loaded(PellarKit::XArticleDetail article);
    void failed(std::exception_ptr error);
    void sync();
    void syncToolbar();
    void fillMoreMenu();
    bool hasAddress() const;

    AppModel &m_model;
    const QString m_id;
    Navigate m_navigate;
    ReadingSettings *m_settings;
    WebLink::Opener m_opener;

    std::optional<PellarKit::XArticleDetail> m_article;
    std::exception_ptr m_failure;
    bool m_counted = false;
    std::stop_source m_stop;
    quint64 m_generation = 0;
    std::optional<State> m_shownState;

    Back m_backAction;
    QToolButton *m_back;
    QToolButton *m_share;
    QToolButton *m_more;
    QStackedLayout *m_content;
    QWidget *m_current = nullptr;
    QScrollArea *m_scroll = nullptr;
    ArticlePage *m_page = nullptr;
    ConfirmationAlert *m_confirmation;
    QPointer<ReportSheet> m_reportSheet;
};

} // namespace PellarX
