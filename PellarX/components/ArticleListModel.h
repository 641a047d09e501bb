/*
 * Declares a flat, read-only list model whose whole content is replaced at once. The list and the
 * language change together, so a view never sees one without the other.
 */
#pragma once

#include <PellarKit/articles/XArticle.h>

#include <QAbstractListModel>
#include <QList>

#include <optional>

namespace PellarX {

// Articles as list rows for ArticleRowDelegate, with the language the list
// is shown in.
class ArticleListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    // Custom roles start above Qt::UserRole to keep clear of Qt's own.
    enum Role { ArticleRole = Qt::UserRole + 1, ReaderRole, IdRole };

    explicit ArticleListModel(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ArticleListModel)

    void setArticles(QList<PellarKit::XArticle> articles, std::optional<QString> reader);
    const QList<PellarKit::XArticle> &articles() const { return m_articles; }
    // Without a value, no row gets a language chip.
    const std::optional<QString> &reader() const { return m_reader; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<PellarKit::XArticle> m_articles;
    std::optional<QString> m_reader;
};

} // namespace PellarX
