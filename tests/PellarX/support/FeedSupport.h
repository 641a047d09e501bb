#pragma once

#include <PellarX/feed/FeedListModel.h>

#include <PellarKit/articles/XArticle.h>

#include <QListView>
#include <QModelIndex>
#include <QTest>

#include <vector>

// Reading and driving the feed list as a user sees it.
namespace PellarXTest {

// The articles the feed list shows, in order, without its headings and
// other rows.
inline std::vector<PellarKit::XArticle> listedArticles(const PellarX::FeedListModel &rows)
{
    std::vector<PellarKit::XArticle> articles;
    for (const auto &row : rows.rows()) {
        if (row.kind == PellarX::FeedListModel::Kind::Article)
            articles.push_back(row.article);
    }
    return articles;
}

// Clicks a row of the list, scrolled into view first, as the reader does.
inline void clickRow(QListView &list, const QModelIndex &index)
{
    list.scrollTo(index);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
}

} // namespace PellarXTest
