#pragma once

#include "ArticleRow.h"

#include <PellarKit/articles/XArticle.h>

#include <QAbstractButton>

#include <optional>

namespace PellarX {

class ArticleRowDelegate;

// One article as a clickable card: the article row's texts on a rounded card
// with a hairline outline; the whole card is the button.
class ArticleCard final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 6;
    static constexpr int cornerRadius = 12;

    explicit ArticleCard(PellarKit::XArticle article, std::optional<QString> reader, QWidget *parent = nullptr);
    ~ArticleCard() override;
    Q_DISABLE_COPY_MOVE(ArticleCard)

    const PellarKit::XArticle &article() const { return m_article; }
    const ArticleRow &row() const { return m_row; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    PellarKit::XArticle m_article;
    std::optional<QString> m_reader;
    ArticleRow m_row;
    ArticleRowDelegate *m_delegate;
};

} // namespace PellarX
