#pragma once

#include <PellarX/look/ReadingFont.h>

#include <QAbstractButton>

namespace PellarX {

// One of the two typeface cards: a sample set in the card's own typeface,
// its name and a note; outlined in the tint when it is the chosen one.
class FontChoiceCard final : public QAbstractButton {
    Q_OBJECT
public:
    explicit FontChoiceCard(ReadingFont font, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(FontChoiceCard)

    ReadingFont font() const { return m_font; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // Width and stroke of the outline for a card's state.
    static qreal outlineWidth(bool selected) { return selected ? 2 : 1; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ReadingFont m_font;
    bool m_selected = false;
};

} // namespace PellarX
