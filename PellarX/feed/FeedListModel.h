#pragma once

#include <PellarKit/articles/XBlockedAuthor.h>
#include <PellarKit/articles/XListing.h>

#include <QAbstractListModel>

#include <optional>
#include <vector>

namespace PellarX {

// The rows of the feed list, derived from the listing, the topic and the
// hidden authors: the missed-language notice, the featured section, the
// latest section with its empty message, and the load-more row.
class FeedListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { Notice, Heading, Article, Empty, LoadMore };

    struct Row {
        Kind kind = Kind::Article;
        QString text; // notice, heading title, empty message
        QString hint; // heading hint
        PellarKit::XArticle article;
        bool operator==(const Row &) const = default;
    };

    enum Role { KindRole = Qt::UserRole + 1, IdRole, HintRole };

    explicit FeedListModel(QObject *parent = nullptr);
    FeedListModel(const FeedListModel &) = delete;
    FeedListModel &operator=(const FeedListModel &) = delete;

    // The rows for a listing; pure, so tests read them without a view.
    static std::vector<Row> rowsFor(const PellarKit::XListing &listing, const std::optional<QString> &topic,
                                    const std::vector<PellarKit::XBlockedAuthor> &blocked);

    // Replaces the rows; rows that stay the same keep their place, so the
    // view keeps its scroll position when a page is appended.
    void setRows(std::vector<Row> rows);
    const std::vector<Row> &rows() const { return m_rows; }
    const Row &row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    // The row of an article id, or -1.
    int rowOf(const QString &articleId) const;
    // The language the listing is shown in; rows mark articles in others.
    std::optional<QString> readerLanguage;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::vector<Row> m_rows;
};

} // namespace PellarX
