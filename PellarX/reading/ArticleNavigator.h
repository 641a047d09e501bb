#pragma once

#include "Route.h"

#include <QList>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace PellarX {

class AppModel;
class ArticleView;

// The detail column for one selected article: its article view at the
// root, and above it the pages pushed by author links and related cards.
// The back button and Alt+Left go one page back.
class ArticleNavigator final : public QWidget {
    Q_OBJECT

public:
    explicit ArticleNavigator(AppModel &model, QString articleId, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ArticleNavigator)

    void push(const Route &route);
    void pop();
    int depth() const;
    QWidget *top() const;
    ArticleView &root() const { return *m_root; }
    QToolButton &backButton() const { return *m_back; }

private:
    void sync();

    AppModel &m_model;
    QToolButton *m_back;
    QLabel *m_title;
    QStackedWidget *m_pages;
    ArticleView *m_root;
};

} // namespace PellarX
