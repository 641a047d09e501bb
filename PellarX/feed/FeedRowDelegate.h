#pragma once

#include <PellarX/look/AppearanceColor.h>

#include <QStyledItemDelegate>

#include <functional>

namespace PellarX {

class FeedListModel;

// Paints the feed list's rows: article rows with their chips, title, summary
// and meta line; the section headings; the missed-language notice; the empty
// message; and the load-more row's spinner. Nothing here makes a widget, so
// a feed of thousands of rows costs only their painting.
class FeedRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Context {
        // Whether the list has keyboard focus in the active window.
        std::function<bool()> listFocused;
        // The turn of the load-more spinner, 0...1.
        std::function<double()> spinnerPhase;
    };

    explicit FeedRowDelegate(const FeedListModel &model, Context context, QObject *parent = nullptr);
    FeedRowDelegate(const FeedRowDelegate &) = delete;
    FeedRowDelegate &operator=(const FeedRowDelegate &) = delete;

    // The list's inset on each side and the row's own padding within it.
    static constexpr int listInset = 8;
    static constexpr int rowPadding = 10;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const FeedListModel &m_model;
    Context m_context;
};

} // namespace PellarX
