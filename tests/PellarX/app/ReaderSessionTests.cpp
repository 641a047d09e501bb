/*
 * Drives one ReaderApp through a whole session: feed, topic and language, two articles, an
 * author's page, hiding the author with a sign-in on the way, undo, refresh, report, settings,
 * text size, sign-out and close. The steps form one chain, so each starts from what the last left
 * behind, above all Mira's article, which stays open as secondView once it is chosen. Since
 * replies and redraws arrive through the event loop, results are polled, and the service's request
 * log is cleared before steps that look for new requests. The fixture clears stored choices before
 * and after.
 */
#include "support/FeedSupport.h"
#include "support/ModelTestSupport.h"

#include <PellarX/account/SignInSheet.h>
#include <PellarX/app/ProgramStart.h>
#include <PellarX/app/ReaderApp.h>
#include <PellarX/components/ConfirmationAlert.h>
#include <PellarX/feed/FeedColumn.h>
#include <PellarX/feed/FeedController.h>
#include <PellarX/feed/FeedListModel.h>
#include <PellarX/feed/LanguageMenu.h>
#include <PellarX/feed/MainWindow.h>
#include <PellarX/feed/ReaderCommands.h>
#include <PellarX/feed/SidebarView.h>
#include <PellarX/feed/TopicListModel.h>
#include <PellarX/look/ReadingSettings.h>
#include <PellarX/model/AppModel.h>
#include <PellarX/model/LastSignIn.h>
#include <PellarX/reading/ArticlePage.h>
#include <PellarX/reading/ArticleView.h>
#include <PellarX/reading/AuthorView.h>
#include <PellarX/reading/ReportSheet.h>
#include <PellarX/settings/AccountPane.h>
#include <PellarX/settings/SettingsWindow.h>

#include <PellarKit/client/Defaults.h>
#include <PellarKit/localization/L10n.h>
#include <PellarKit/publishing/Topics.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

#include <algorithm>

using namespace PellarX;
using PellarKit::L;

namespace {

const QString mira = QStringLiteral("user-mira-okafor");
const QString miraName = QStringLiteral("Mira Okafor");
const QString readerEmail = QStringLiteral("reader@example.com");
// Milliseconds given to a wait; qWaitFor returns as soon as the condition holds, so a large value
// costs time only on failure.
constexpr int patience = 20000;

// One reader's session from start to close, driven through the widgets as a
// person would, against the sample service.
class ReaderSession : public PellarXTest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Stored choices go before any ReaderApp is built, as the stored language already applies
        // when it starts.
        forgetChoices();
        PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
        // The program names itself as it starts; the tests keep their own
        // settings file, which follows the application's name.
        m_name = QCoreApplication::applicationName();
        // Display name and desktop file stay as describeProgram() leaves them until TearDown puts
        // these saved values back; only the application name is restored at once.
        m_displayName = QGuiApplication::applicationDisplayName();
        m_desktopFile = QGuiApplication::desktopFileName();
        describeProgram();
        QCoreApplication::setApplicationName(m_name);
    }
    void TearDown() override
    {
        QGuiApplication::setApplicationDisplayName(m_displayName);
        QGuiApplication::setDesktopFileName(m_desktopFile);
        forgetChoices();
        PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
        ModelTest::TearDown();
    }

    // Removes the choices that a session can store: article language, interface language, text
    // size and last sign-in. Left in place they would change the next test's starting point, and
    // sync() writes the removal out.
    static void forgetChoices()
    {
        auto defaults = PellarKit::Defaults::standard();
        for (const char *key : {"x.articleLanguage", "app.language", ReadingSettings::sizeKey, LastSignIn::storageKey})
            defaults.remove(QString::fromLatin1(key));
        defaults.sync();
    }

    template <typename T>
    static T *child(const QObject &parent, const QString &name)
    {
        // Gives null when no such child exists; click() below turns that into a failure instead of
        // passing it to QTest.
        return parent.findChild<T *>(name);
    }

    static void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // The button of a confirmation's box whose text is `text`.
    static QAbstractButton *boxButton(const ConfirmationAlert &alert, const QString &text)
    {
        // Without an open box there is no button to find. Texts are compared in the interface
        // language, so callers pass L() of the button's key.
        if (!alert.box())
            return nullptr;
        for (QAbstractButton *button : alert.box()->buttons()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }

    static std::vector<PellarKit::XArticle> listedArticles(const MainWindow &window)
    {
        return PellarXTest::listedArticles(*window.feedColumn()->rows());
    }

    // The ids of the rows the feed list shows as selected.
    static QStringList highlighted(const MainWindow &window)
    {
        QStringList ids;
        for (const QModelIndex &index : window.feedColumn()->list()->selectionModel()->selectedIndexes())
            ids.append(index.data(FeedListModel::IdRole).toString());
        return ids;
    }

    // The open article's row is the one selected, and the current one, or,
    // while the feed does not list it, no row is.
    static void expectSelection(const MainWindow &window, const QString &id)
    {
        // A negative row means that the feed does not list the article, as after its author is
        // hidden; then nothing may be highlighted, though the feed's selected() can still name the
        // article.
        if (window.feedColumn()->rows()->rowOf(id) < 0) {
            EXPECT_EQ(highlighted(window), QStringList()) << "the open article is not listed";
            return;
        }
        EXPECT_EQ(highlighted(window), QStringList{id});
        EXPECT_EQ(window.feedColumn()->list()->currentIndex().data(FeedListModel::IdRole).toString(), id);
    }

    static QString toastText(const MainWindow &window)
    {
        auto *banner = child<QWidget>(window, QStringLiteral("toastBanner"));
        auto *message = child<QLabel>(window, QStringLiteral("toastMessage"));
        // A hidden banner counts as no toast, so a message left in its label from before is not
        // taken for a new one.
        return banner && message && banner->isVisible() ? message->text() : QString();
    }

    QString m_name;
    QString m_displayName;
    QString m_desktopFile;
};

} // namespace

TEST_F(ReaderSession, aReaderReadsHidesReportsSignsInAndOutAndCloses)
{
    auto reader = std::make_unique<ReaderApp>(environment());
    MainWindow *window = &reader->openMainWindow();
    // Turns null when the window is deleted, which the last step uses to prove that closing
    // destroys it.
    QPointer<MainWindow> alive(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Pellar X"));

    // The feed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->feed().listing().has_value(); }, patience));
    EXPECT_EQ(window->feedColumn()->shownState(), QStringLiteral("list"));
    EXPECT_FALSE(listedArticles(*window).empty());
    EXPECT_EQ(window->detail()->objectName(), QStringLiteral("nothingOpen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->model().started(); }, patience));

    // A topic from the sidebar, then every language from the feed's menu.
    {
        SCOPED_TRACE("topic and language");
        const QString topic = QStringLiteral("dev");
        const int topicRow = static_cast<int>(window->sidebar()->topics()->tags().indexOf(topic));
        // indexOf gives -1 for a missing tag; 0 would be the list's first row. Both stop the test
        // here.
        ASSERT_GT(topicRow, 0);
        service().clearLog();
        PellarXTest::clickRow(*window->sidebar()->list(), window->sidebar()->topics()->index(topicRow));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto &listing = window->feed().listing();
                // The first item must carry the topic, because a listing from before the click may
                // still be in place.
                return listing && !listing->items.empty() && listing->items.front().topics.contains(topic);
            },
            patience));
        EXPECT_EQ(child<QLabel>(*window, QStringLiteral("feedTitle"))->text(), PellarKit::Topics::name(topic));
        EXPECT_EQ(window->sidebar()->list()->currentIndex().data(TopicListModel::TagRole).toString(), topic);

        service().clearLog();
        QAction *all = nullptr;
        for (QAction *action : window->feedColumn()->languageMenu()->actions()) {
            // Found by its data, which unlike the visible text does not change with the language.
            if (action->data().toString() == QStringLiteral("all"))
                all = action;
        }
        ASSERT_NE(all, nullptr);
        all->trigger();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Looks at the newest request only: it must carry the new language and still the
                // topic, so that choosing one does not drop the other.
                const auto targets = requestsTo(QStringLiteral("GET"), QStringLiteral("/notes/published"));
                return !targets.empty() && targets.back().target.contains(QStringLiteral("lang=all"))
                    && targets.back().target.contains(QStringLiteral("topic=") + topic);
            },
            patience));
        // Articles in other languages than the interface's join the topic.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The request being logged does not mean that its rows have arrived, so the list
                // is polled on its own.
                const auto listed = listedArticles(*window);
                return std::any_of(listed.begin(), listed.end(), [](const auto &a) { return a.language != u"en"; });
            },
            patience));
        EXPECT_EQ(window->feedColumn()->languageMenu()->choice(), QStringLiteral("all"));
        EXPECT_EQ(window->feed().topic(), topic);
    }

    // An article, then a second one, Mira's.
    const auto articles = listedArticles(*window);
    const auto byOther = std::find_if(articles.begin(), articles.end(), [](const auto &a) { return a.authorId != mira; });
    const auto byMira = std::find_if(articles.begin(), articles.end(), [](const auto &a) { return a.authorId == mira; });
    ASSERT_NE(byOther, articles.end());
    ASSERT_NE(byMira, articles.end());
    // Copies, so the ids and titles stay at hand while the feed's rows change. Mira's article
    // comes second and is therefore the one left open for the rest of the session.
    const PellarKit::XArticle first = *byOther;
    const PellarKit::XArticle second = *byMira;
    auto *list = window->feedColumn()->list();
    ArticleView *articleView = nullptr;
    for (const auto &article : {first, second}) {
        SCOPED_TRACE(article.id.toStdString());
        PellarXTest::clickRow(*list, window->feedColumn()->rows()->index(window->feedColumn()->rows()->rowOf(article.id)));
        EXPECT_EQ(window->feed().selected(), article.id);
        expectSelection(*window, article.id);
        // Each choice may bring another detail widget, so the view is taken again and matched by
        // id.
        articleView = qobject_cast<ArticleView *>(window->detail());
        ASSERT_NE(articleView, nullptr);
        EXPECT_EQ(articleView->id(), article.id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return articleView->state() == ArticleView::State::shown; }, patience));
        EXPECT_EQ(articleView->page()->title().text(), article.title);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == article.title; }, 5000))
            << window->windowTitle().toStdString();
    }
    // Guarded, since later steps must notice if the article view is replaced or deleted.
    QPointer<ArticleView> secondView(articleView);

    // Her page, and its next page as the end of her list comes into view.
    {
        SCOPED_TRACE("author");
        click(child<QPushButton>(*secondView->page(), QStringLiteral("article.author")));
        // The author's page lies on top of the article as a single route; an empty path means that
        // the article itself is showing.
        ASSERT_EQ(window->detailPath(), std::vector<Route>{Route::author(mira, miraName)});
        auto *author = qobject_cast<AuthorView *>(window->detail());
        ASSERT_NE(author, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return author->state() == AuthorView::State::shown; }, patience));
        EXPECT_EQ(child<QLabel>(*author, QStringLiteral("author.name"))->text(), miraName);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == miraName; }, 5000))
            << window->windowTitle().toStdString();
        // Counted before the scroll, with hasMore as the condition that there is a further page to
        // load.
        const std::size_t firstPage = author->page()->items.size();
        ASSERT_TRUE(author->page()->hasMore);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QScrollBar *bar = author->scrollArea()->verticalScrollBar();
                // Set again on each poll because the maximum can grow as content is laid out, and
                // one jump could fall short of the end.
                bar->setValue(bar->maximum());
                return author->page()->items.size() > firstPage;
            },
            patience));
        EXPECT_EQ(window->feed().selected(), second.id);
        expectSelection(*window, second.id);
    }

    // Back with the keyboard.
    {
        SCOPED_TRACE("back");
        window->activateWindow();
        // A shortcut works only in the active window, so the key waits for that.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, patience));
        QWidget *focus = QApplication::focusWidget();
        // The key goes to the focused widget if it is in this window, as a real key press would,
        // and otherwise to the window.
        QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_Left, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->detailPath().empty(); }, 5000));
        // The same widget comes back, not a new one for the same article.
        EXPECT_EQ(window->detail(), secondView.data());
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == second.title; }, 5000))
            << window->windowTitle().toStdString();
        expectSelection(*window, second.id);
    }
    ASSERT_TRUE(secondView);
    // Whatever the shortcut did, the rest of the session starts on her
    // article.
    window->back();

    // Hiding her asks for a sign-in first: by e-mail code. The hide then
    // runs, her rows leave the feed, and her article stays open with its
    // notice.
    {
        SCOPED_TRACE("hide and sign in");
        QMenu *more = secondView->moreButton().menu();
        ASSERT_NE(more, nullptr);
        // The entries are made as the menu opens.
        emit more->aboutToShow();
        QAction *hideEntry = nullptr;
        for (QAction *action : more->actions()) {
            if (action->text() == L("x.block"))
                hideEntry = action;
        }
        ASSERT_NE(hideEntry, nullptr);
        // The entry only opens a confirmation; its button has the same text and starts the hide.
        hideEntry->trigger();
        QAbstractButton *hide = boxButton(secondView->confirmation(), L("x.block"));
        ASSERT_NE(hide, nullptr);
        click(hide);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->signInSheet() != nullptr; }, patience));
        auto *sheet = qobject_cast<SignInSheet *>(window->signInSheet());
        ASSERT_NE(sheet, nullptr);
        // The sheet may be deleted when the sign-in ends, so the wait below accepts a null pointer
        // or a hidden sheet.
        QPointer<SignInSheet> sheetAlive(sheet);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(child<QLabel>(*sheet, QStringLiteral("signInSubtitle"))->text(), L("x.block.signin"));
        click(child<QPushButton>(*sheet, QStringLiteral("sign-in-email")));
        ASSERT_EQ(sheet->state().step, SignInSheet::Step::email);
        auto *email = child<QLineEdit>(*sheet, QStringLiteral("signInEmailField"));
        ASSERT_NE(email, nullptr);
        QTest::keyClicks(email, readerEmail);
        QTest::keyClick(email, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->state().step == SignInSheet::Step::code; }, patience));
        // Typing the sixth digit sends the code; no button is pressed.
        QTest::keyClicks(child<QLineEdit>(*sheet, QStringLiteral("signInCodeField")), QStringLiteral("424242"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return reader->model().isSignedIn(); }, patience));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sheetAlive || !sheetAlive->isVisible(); }, patience));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window->sidebar()->accountButton()->text() != L("pellarx.me.signin.title"); }, patience));

        // Nobody presses hide a second time: the action that the sign-in interrupted goes on by
        // itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return reader->model().isBlocked(mira); }, patience));
        EXPECT_TRUE(QTest::qWaitFor([&] { return toastText(*window) == L("x.block.done", {{"name", miraName}}); },
                                    patience));
        EXPECT_TRUE(child<QPushButton>(*window, QStringLiteral("toastUndo"))->isVisible());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const auto &article : listedArticles(*window)) {
                    if (article.authorId == mira)
                        return false;
                }
                return true;
            },
            patience));
        EXPECT_EQ(window->feed().selected(), second.id);
        EXPECT_EQ(window->detail(), secondView.data());
        ASSERT_TRUE(secondView);
        // With her rows gone this takes the branch for an unlisted article: no row is highlighted,
        // while selected() still holds its id.
        expectSelection(*window, second.id);
        EXPECT_FALSE(secondView->page()->noticeHolder().isHidden());
        EXPECT_EQ(window->windowTitle(), second.title);
    }

    // Undo from the toast.
    {
        SCOPED_TRACE("undo");
        click(child<QPushButton>(*window, QStringLiteral("toastUndo")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !reader->model().isBlocked(mira); }, patience));
        ASSERT_TRUE(secondView);
        // The notice follows the block state, so it must vanish without the article being opened
        // again.
        EXPECT_TRUE(QTest::qWaitFor([&] { return secondView->page()->noticeHolder().isHidden(); }, patience));
        EXPECT_EQ(window->feed().selected(), second.id);
        expectSelection(*window, second.id);
        EXPECT_EQ(window->detail(), secondView.data());
    }

    // A refresh reloads the feed and the article in place.
    {
        SCOPED_TRACE("refresh");
        // Emptied so that the two waits see only requests made from here on.
        service().clearLog();
        window->commands().refresh()->trigger();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !requestsTo(QStringLiteral("GET"), QStringLiteral("/notes/published/") + second.id).empty(); },
            patience));
        // The question mark picks out the feed's own request; the article's has a slash and its id
        // in that place.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !requestsTo(QStringLiteral("GET"), QStringLiteral("/notes/published?")).empty(); }, patience));
        // Both replies land.
        QTest::qWait(300);
        // A reload may leave the shown state for a while, so it is polled rather than read once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return secondView && secondView->state() == ArticleView::State::shown; },
                                    patience));
        EXPECT_EQ(window->feed().selected(), second.id);
        expectSelection(*window, second.id);
        EXPECT_EQ(window->detail(), secondView.data());
        EXPECT_TRUE(window->detailPath().empty());
        ASSERT_TRUE(secondView);
        EXPECT_EQ(secondView->state(), ArticleView::State::shown);
        EXPECT_EQ(window->windowTitle(), second.title);
    }

    // The report sheet, cancelled: nothing is sent.
    {
        SCOPED_TRACE("report");
        service().clearLog();
        click(child<QPushButton>(*secondView->page(), QStringLiteral("article.report")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return secondView->reportSheet() != nullptr; }, patience));
        QPointer<ReportSheet> sheet(secondView->reportSheet());
        EXPECT_TRUE(sheet->isVisible());
        click(child<QPushButton>(*sheet, QStringLiteral("reportSheet.cancel")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet || !sheet->isVisible(); }, patience));
        // The log was cleared just before the sheet opened, so a POST here would be a report sent
        // in spite of the cancel.
        EXPECT_TRUE(requestsTo(QStringLiteral("POST"), QStringLiteral("/notes/published/")).empty());
        EXPECT_EQ(window->detail(), secondView.data());
    }

    // Every settings pane, from the File menu.
    QPointer<SettingsWindow> settings;
    {
        SCOPED_TRACE("settings");
        window->commands().settings()->trigger();
        settings = SettingsWindow::current();
        ASSERT_TRUE(settings);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
        const auto tabs = settings->shownTabs();
        // The flag stands for being signed in; after the sign-out below the same window must show
        // tabs(false).
        EXPECT_EQ(tabs, SettingsWindow::tabs(true));
        QTabBar *bar = settings->tabWidget()->tabBar();
        for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
            // Clicks land in the middle of each tab's rectangle, so the switch goes through the
            // tab bar as it would for a person.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            EXPECT_EQ(settings->tab(), tabs[i]) << tabs[i].rawValue().toStdString();
            EXPECT_TRUE(settings->pane(tabs[i])->isVisible()) << tabs[i].rawValue().toStdString();
            EXPECT_EQ(bar->tabText(i), L(tabs[i].titleKey()));
        }
    }

    // The text size from the View menu.
    {
        SCOPED_TRACE("text size");
        // The stored size was removed in SetUp, so start is the standard size and actualSize must
        // return to it. Two steps up and one down must land exactly on the value after the first
        // step.
        const double start = ReadingSettings::shared().readingSize();
        auto &commands = window->commands();
        commands.bigger()->trigger();
        const double bigger = ReadingSettings::shared().readingSize();
        EXPECT_GT(bigger, start);
        commands.bigger()->trigger();
        EXPECT_GT(ReadingSettings::shared().readingSize(), bigger);
        commands.smaller()->trigger();
        EXPECT_EQ(ReadingSettings::shared().readingSize(), bigger);
        commands.actualSize()->trigger();
        EXPECT_EQ(ReadingSettings::shared().readingSize(), start);
        EXPECT_EQ(window->detail(), secondView.data());
    }

    // Signing out from the account pane.
    {
        SCOPED_TRACE("sign out");
        ASSERT_TRUE(settings);
        settings->setTab(SettingsTab::account);
        auto *account = qobject_cast<AccountPane *>(settings->pane(SettingsTab::account));
        ASSERT_NE(account, nullptr);
        click(child<QPushButton>(*account, QStringLiteral("accountSignOut")));
        QAbstractButton *confirm = boxButton(account->confirmation(), L("nav.signout"));
        ASSERT_NE(confirm, nullptr);
        click(confirm);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !reader->model().isSignedIn(); }, patience));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window->sidebar()->accountButton()->text() == L("pellarx.me.signin.title"); }, patience));
        EXPECT_EQ(settings->shownTabs(), SettingsWindow::tabs(false));
        // Signing out does not touch the reading: the same article stays selected and open.
        EXPECT_EQ(window->feed().selected(), second.id);
        EXPECT_EQ(window->detail(), secondView.data());
        settings->close();
    }

    // Closing the window.
    {
        SCOPED_TRACE("close");
        window->commands().close()->trigger();
        // Both must hold: the window object is deleted, and the application has dropped its
        // pointer to it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alive && reader->mainWindow() == nullptr; }, patience));
    }
    // The application goes last, while the fixture's service and settings are still in place.
    reader.reset();
}
