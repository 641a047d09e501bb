#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace PellarX {

// The sidebar's rows: all topics first (tag "__all"), then each offered
// topic id with its name in the interface language.
class TopicListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TagRole = Qt::UserRole + 1, SymbolRole };

    explicit TopicListModel(QObject *parent = nullptr);
    TopicListModel(const TopicListModel &) = delete;
    TopicListModel &operator=(const TopicListModel &) = delete;

    void setTopics(const QStringList &topicIds);
    // "__all" and the topic ids, in row order.
    QStringList tags() const;
    int rowOf(const QString &tag) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QStringList m_topics;
};

} // namespace PellarX
