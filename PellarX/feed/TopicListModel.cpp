/*
 * Serves a flat list from the stored topic ids plus a first row that is not stored: row 0 stands
 * for all topics and row n shows the id at n - 1. rowCount(), data() and tags() each apply this
 * shift, so they must change together.
 */
#include "TopicListModel.h"

#include "Feed.h"

#include <PellarKit/localization/L10n.h>
#include <PellarKit/publishing/Topics.h>

namespace PellarX {

TopicListModel::TopicListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // Names are looked up whenever data() runs, so a language change only has to announce new
    // text; the rows and the selection stay.
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
    });
}

void TopicListModel::setTopics(const QStringList &topicIds)
{
    if (topicIds == m_topics)
        return;
    // Rows of topics that stay keep their index only when the list is the
    // same, so a plain reset is enough; the view restores the selection.
    beginResetModel();
    m_topics = topicIds;
    endResetModel();
}

QStringList TopicListModel::tags() const
{
    QStringList tags{QString::fromLatin1(Feed::allTopicsTag)};
    tags += m_topics;
    return tags;
}

// The row of a tag, or -1 when no row has it; with topics a and b, b is row 2.
int TopicListModel::rowOf(const QString &tag) const { return static_cast<int>(tags().indexOf(tag)); }

int TopicListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_topics.size()) + 1;
}

QVariant TopicListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool all = index.row() == 0;
    const QString id = all ? QString() : m_topics.at(index.row() - 1);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return all ? PellarKit::L("x.topic.all") : PellarKit::Topics::name(id);
    case TagRole:
        return all ? QString::fromLatin1(Feed::allTopicsTag) : id;
    default:
        return {};
    }
}

} // namespace PellarX
