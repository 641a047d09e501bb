#pragma once

#include <QWidget>

#include <exception>
#include <functional>

class QLabel;
class QListView;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace PellarX {

class AppModel;
class FeedController;
class FeedListModel;
class LanguageMenu;

// The middle column: its title (the topic, or "Latest") with the language
// menu, and below it the feed list, the failure view with its retry, or the
// loading placeholder. Selecting a row selects the article; the load-more
// row asks for the next page whenever it comes into view.
class FeedColumn final : public QWidget {
    Q_OBJECT
public:
    explicit FeedColumn(AppModel &model, FeedController &feed, std::function<QString()> systemLanguage,
                        QWidget *parent = nullptr);
    FeedColumn(const FeedColumn &) = delete;
    FeedColumn &operator=(const FeedColumn &) = delete;

    QListView *list() const { return m_list; }
    FeedListModel *rows() const { return m_rows; }
    LanguageMenu *languageMenu() const { return m_languageMenu; }
    // Which state shows: "list", "failure" or "loading".
    QString shownState() const;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void syncSelection();
    // Opens the article of a row; rows of other kinds do nothing.
    void selectRow(const QModelIndex &index);
    void retranslate();
    void repaintColours();
    void askForMoreWhenVisible();

    AppModel &m_model;
    FeedController &m_feed;
    QLabel *m_title;
    QToolButton *m_languageButton;
    LanguageMenu *m_languageMenu;
    QStackedWidget *m_states;
    QWidget *m_loading;
    QWidget *m_failurePage;
    QWidget *m_problem = nullptr;
    std::exception_ptr m_problemError;
    QListView *m_list;
    FeedListModel *m_rows;
    QTimer *m_spinner;
    bool m_syncingSelection = false;
};

} // namespace PellarX
