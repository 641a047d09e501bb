#pragma once

#include "ArticleRow.h"

#include <PellarX/look/AppearanceColor.h>

#include <QFont>
#include <QRectF>
#include <QStringList>
#include <QStyledItemDelegate>

#include <optional>

class QPainter;

namespace PellarX {

class ReadingSettings;

// Paints article rows straight from the model (ArticleListModel's roles), so
// a feed of thousands of rows costs no widget per row. A selected row sits
// on the accent fill while its list has focus in the active window, on the
// neutral fill otherwise.
class ArticleRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int verticalPadding = 6;
    static constexpr int spacing = 5;
    static constexpr int chipSpacing = 6;

    explicit ArticleRowDelegate(QObject *parent = nullptr, ReadingSettings *settings = nullptr);
    Q_DISABLE_COPY_MOVE(ArticleRowDelegate)

    // Left and right inset of the content inside the row.
    void setHorizontalInset(int inset) { m_inset = inset; }
    int horizontalInset() const { return m_inset; }

    // Where the row's parts go in a row of the given width.
    struct Layout final {
        std::optional<QRectF> topicChip;
        std::optional<QRectF> languageChip;
        QStringList titleLines;
        QStringList summaryLines;
        QString meta;
        QRectF title;
        std::optional<QRectF> summary;
        QRectF metaRect;
        int height = 0;
    };
    Layout layout(const ArticleRow &row, int width) const;

    // Lines of text broken to a width, at most maxLines, the last one elided.
    static QStringList wrapped(const QString &text, const QFont &font, double width, int maxLines);

    QFont titleFont(ContentLanguage language) const;
    static QFont chipFont();
    static QFont languageChipFont();
    static QFont summaryFont();
    static QFont metaFont();

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Paints one row into rect in the given appearance (without selection).
    void paintRow(QPainter &painter, const QRect &rect, const ArticleRow &row, Appearance appearance) const;

private:
    ReadingSettings &m_settings;
    int m_inset = 12;
};

} // namespace PellarX
