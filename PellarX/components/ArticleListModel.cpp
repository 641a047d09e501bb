/*
 * Holds the articles and the reader's language and hands both out through roles, so a delegate can
 * build a row from the index alone. Setting new articles resets the model, which drops the views'
 * selection and current index.
 */
#include "ArticleListModel.h"

#include "ArticleRow.h"

namespace PellarX {

ArticleListModel::ArticleListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ArticleListModel::setArticles(QList<PellarKit::XArticle> articles, std::optional<QString> reader)
{
    beginResetModel();
    m_articles = std::move(articles);
    m_reader = std::move(reader);
    endResetModel();
}

int ArticleListModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_articles.size());
}

QVariant ArticleListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_articles.size())
        return {};
    const auto &article = m_articles.at(index.row());
    switch (role) {
    case ArticleRole:
        return QVariant::fromValue(article);
    case ReaderRole:
        return m_reader ? QVariant(*m_reader) : QVariant();
    case IdRole:
        return article.id;
    case Qt::AccessibleTextRole:
    case Qt::DisplayRole:
        // Built on each request, in the current interface language.
        return ArticleRow::make(article, m_reader).accessibleText();
    default:
        return {};
    }
}

} // namespace PellarX
