#pragma once

#include <PellarX/components/Navigate.h>
#include <PellarX/components/WebLink.h>
#include <PellarX/reading/ReadingFrame.h>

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
class ArticleView final : public ReadingFrame {
    Q_OBJECT

public:
    explicit ArticleView(AppModel &model, QString id, Navigate navigate, QWidget *parent = nullptr,
                         ReadingSettings *settings = nullptr, WebLink::Opener opener = &WebLink::open);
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
    ReportSheet *reportSheet() const;

    // What the more menu offers, in order, as its entries' texts ("" for the
    // divider), for the current article and model.
    QStringList moreEntries() const;

    void load();
    void showReport();
    void confirmHide();

signals:
    void titleChanged();

private:
    void loaded(PellarKit::XArticleDetail article);
    void sync() override;
    bool hasContent() const override { return m_article.has_value(); }
    void syncToolbar() override;
    void fillMoreMenu();
    bool hasAddress() const;

    const QString m_id;
    Navigate m_navigate;
    ReadingSettings *m_settings;
    WebLink::Opener m_opener;

    std::optional<PellarKit::XArticleDetail> m_article;
    bool m_counted = false;

    QScrollArea *m_scroll = nullptr;
    ArticlePage *m_page = nullptr;
    QPointer<ReportSheet> m_reportSheet;
};

} // namespace PellarX
