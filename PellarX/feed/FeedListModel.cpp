/*
 * Turns a listing into a flat sequence of typed rows and hands it to the view with as few changes
 * as it can. rowsFor() builds the sequence without touching the model; setRows() compares it with
 * the current one and signals only the part from the first difference on. The remaining methods
 * answer from m_rows, and only article rows have an id or can be selected.
 */
#include "FeedListModel.h"

#include "Feed.h"

#include <PellarKit/localization/L10n.h>
#include <PellarKit/publishing/PublishLanguages.h>
#include <PellarKit/publishing/Topics.h>

namespace PellarX {

using PellarKit::L;

FeedListModel::FeedListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

std::vector<FeedListModel::Row> FeedListModel::rowsFor(const PellarKit::XListing &listing,
                                                       const std::optional<QString> &topic,
                                                       const std::vector<PellarKit::XBlockedAuthor> &blocked)
{
    std::vector<Row> rows;
    if (listing.missed)
        rows.push_back(
            {Kind::Notice, L("pellarx.missed", {{"language", PellarKit::languageName(*listing.missed)}}), {}, {}});
    const auto featured = Feed::featuredRows(listing, topic, blocked);
    const auto latest = Feed::latestRows(listing, featured, blocked);
    // Without featured articles both headings are left out, and the latest articles follow
    // directly.
    if (!featured.empty()) {
        rows.push_back({Kind::Heading, L("x.featured"), L("x.featured.hint"), {}});
        for (const auto &article : featured)
            rows.push_back({Kind::Article, {}, {}, article});
        rows.push_back({Kind::Heading, L("x.latest"), {}, {}});
    }
    // While more pages exist the load-more row stands here instead, since a later page may still
    // bring articles.
    if (latest.empty() && !listing.hasMore) {
        rows.push_back({Kind::Empty,
                        topic ? L("x.empty.topic", {{"topic", PellarKit::Topics::name(*topic)}}) : L("pellarx.empty"),
                        {},
                        {}});
    }
    for (const auto &article : latest)
        rows.push_back({Kind::Article, {}, {}, article});
    if (listing.hasMore)
        rows.push_back({Kind::LoadMore, {}, {}, {}});
    return rows;
}

void FeedListModel::setRows(std::vector<Row> rows)
{
    // Appending a page only adds rows at the end (the load-more row moves
    // down): insert them rather than resetting, so the view stays put.
    const auto old = static_cast<int>(m_rows.size());
    // Length of the shared beginning. When 12 articles and a load-more row become 22 articles and
    // a load-more row, it is 12: row 12 is removed, and rows 12 to 22 are inserted.
    auto common = 0;
    while (common < old && common < static_cast<int>(rows.size())
           && m_rows[static_cast<std::size_t>(common)] == rows[static_cast<std::size_t>(common)])
        ++common;
    if (common == old && static_cast<int>(rows.size()) == old)
        return;
    if (common < old) {
        beginRemoveRows({}, common, old - 1);
        m_rows.resize(static_cast<std::size_t>(common));
        endRemoveRows();
    }
    if (static_cast<int>(rows.size()) > common) {
        beginInsertRows({}, common, static_cast<int>(rows.size()) - 1);
        // Replacing the whole vector is allowed between the insert signals, because its first rows
        // equal those kept.
        m_rows = std::move(rows);
        endInsertRows();
    }
}

int FeedListModel::rowOf(const QString &articleId) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].kind == Kind::Article && m_rows[i].article.id == articleId)
            return static_cast<int>(i);
    }
    return -1;
}

int FeedListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant FeedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // row() throws on an index past the end, hence the check above.
    const auto &r = row(index.row());
    switch (role) {
    case KindRole:
        return static_cast<int>(r.kind);
    case IdRole:
        return r.kind == Kind::Article ? QVariant(r.article.id) : QVariant();
    case HintRole:
        return r.hint;
    case Qt::DisplayRole:
        return r.kind == Kind::Article ? r.article.title : r.text;
    case Qt::AccessibleTextRole:
        if (r.kind == Kind::Article)
            return QStringList{r.article.title, r.article.summary, r.article.authorName}.join(u'\n');
        return r.text;
    default:
        return {};
    }
}

Qt::ItemFlags FeedListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return row(index.row()).kind == Kind::Article ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

} // namespace PellarX
