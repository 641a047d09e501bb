#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QPointer>

#include <PellarX/components/Route.h>

#include <functional>
#include <vector>

class QSplitter;
class QStackedWidget;

namespace PellarX {

class AppModel;
class FeedColumn;
class FeedController;
class ReaderCommands;
class SidebarView;

// The reader's main window: the topics sidebar, the feed column and the
// detail column side by side, the File and View menus, the toast banner
// along the bottom, and the sign-in sheet whenever the application model asks
// for a sign-in. Restores the session and loads the feed when it is first
// shown.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> openSettings;
        // The detail column's page for a selected article; a plain
        // placeholder when absent.
        std::function<QWidget *(const QString &articleId, QWidget *parent)> articlePage;
        // The page of an author route; a plain placeholder when absent.
        std::function<QWidget *(const QString &authorId, const QString &name, QWidget *parent)> authorPage;
        // Builds the sheet that asks for a sign-in, given the reason.
        std::function<QDialog *(const QString &reason, QWidget *parent)> signInSheet;
    };

    static constexpr int defaultWidth = 1240;
    static constexpr int defaultHeight = 820;
    static constexpr int minimumWidth = 900;
    static constexpr int minimumHeight = 560;
    static constexpr int sheetWidth = 420;

    explicit MainWindow(AppModel &model, Hooks hooks, QWidget *parent = nullptr);
    ~MainWindow() override;
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    FeedController &feed() const { return *m_feed; }
    SidebarView *sidebar() const { return m_sidebar; }
    FeedColumn *feedColumn() const { return m_feedColumn; }
    ReaderCommands &commands() const { return *m_commands; }
    QSplitter *splitter() const { return m_splitter; }
    QWidget *detail() const;
    QDialog *signInSheet() const { return m_sheet; }

    // The window is titled after the page on top of the detail column (its
    // windowTitle, which the page keeps to its own title), or after the
    // program while none is open or the page has no title yet.
    //
    // The pages above the selected article; choosing another article, or
    // none, empties it. Pages push; Back (Alt+Left) pops.
    const std::vector<Route> &detailPath() const { return m_path; }
    void push(const Route &route);
    void back();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void retranslate();
    void repaintColours();
    void showDetail();
    QWidget *pageFor(const Route &route);
    void syncSignIn();
    void syncTitle();
    void showPage(QWidget *page);

    AppModel &m_model;
    Hooks m_hooks;
    FeedController *m_feed;
    ReaderCommands *m_commands;
    QSplitter *m_splitter;
    SidebarView *m_sidebar;
    FeedColumn *m_feedColumn;
    QStackedWidget *m_detail;
    QWidget *m_nothingOpen;
    QWidget *m_articlePage = nullptr;
    std::vector<Route> m_path;
    std::vector<QWidget *> m_pathPages;
    QWidget *m_toasts = nullptr;
    QPointer<QDialog> m_sheet;
    QString m_sheetRequest;
    bool m_shown = false;
};

} // namespace PellarX
