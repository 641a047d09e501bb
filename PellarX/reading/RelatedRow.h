#pragma once

#include <PellarX/components/Navigate.h>

#include <PellarKit/articles/XArticle.h>

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace PellarX {

class ArticleCard;

// A titled list of article cards; a card opens its article's route. Cards
// show their language only when it differs from `reader`.
class RelatedRow final : public QWidget {
    Q_OBJECT

public:
    explicit RelatedRow(QString title, std::vector<PellarKit::XArticle> articles, std::optional<QString> reader,
                        Navigate navigate, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(RelatedRow)

    void setTitle(const QString &title);
    // Adds cards for articles at the end.
    void append(const std::vector<PellarKit::XArticle> &articles);
    QLabel &heading() const { return *m_heading; }
    QList<ArticleCard *> cards() const;

    static constexpr int headingSize = 18;
    static constexpr int spacing = 10;

private:
    QLabel *m_heading;
    QVBoxLayout *m_layout;
    std::optional<QString> m_reader;
    Navigate m_navigate;
};

} // namespace PellarX
