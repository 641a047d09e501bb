#pragma once

#include <PellarX/components/Navigate.h>
#include <PellarX/look/ContentLanguage.h>

#include <PellarKit/articles/XArticleDetail.h>

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace PellarX {

class AppModel;
class MarkdownBody;
class NoticeBox;
class PellarColophon;
class ReadingSettings;
class RelatedRow;

// The reading page of a loaded article, top to bottom: a notice while its
// author is hidden, the topics, the title, the author link and meta line,
// the body, the get-the-app panel, the related articles and the report
// button. It keeps nothing of its own; hiding or showing an author updates
// the notice and the related lists through the application model.
class ArticlePage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxWidth = 720;
    static constexpr int titleSize = 30;

    explicit ArticlePage(AppModel &model, PellarKit::XArticleDetail article, ContentLanguage language,
                         std::function<void()> report, Navigate navigate, QWidget *parent = nullptr,
                         ReadingSettings *settings = nullptr);
    Q_DISABLE_COPY_MOVE(ArticlePage)

    // The meta line: writers, publication date, the update date when it is a
    // day or more later, and the reading time.
    static QString metaLine(const PellarKit::XArticle &card, std::int64_t publishedAt, std::int64_t updatedAt);
    static QString metaLine(const PellarKit::XArticleDetail &article);
    // The first character of the name upper-cased, "·" for an empty name.
    static QString initial(const QString &name);
    static QString topicsLine(const QStringList &topics);

    // Null when the content is blank.
    MarkdownBody *body() const { return m_body; }
    QLabel &title() const { return *m_title; }
    QWidget &noticeHolder() const { return *m_noticeHolder; }
    QList<RelatedRow *> relatedRows() const;

private:
    void syncBlocked();
    void retranslate();

    AppModel &m_model;
    PellarKit::XArticleDetail m_article;
    ContentLanguage m_language;
    Navigate m_navigate;
    QWidget *m_noticeHolder;
    NoticeBox *m_notice = nullptr;
    QLabel *m_topics;
    QLabel *m_title;
    QPushButton *m_author;
    QLabel *m_meta;
    MarkdownBody *m_body = nullptr;
    QLabel *m_empty = nullptr;
    PellarColophon *m_colophon;
    QWidget *m_related;
    QVBoxLayout *m_relatedLayout;
    QPushButton *m_report;
};

} // namespace PellarX
