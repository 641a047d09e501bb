/*
 * Builds the five panes once and keeps them for the life of the window, while the tab widget shows
 * those that fit the sign-in state. sync is the one place that brings tabs, titles, icons and
 * colours up to date, and it ends in fitToPane, which sets the fixed size from the current pane.
 * The tab widget itself is the record of what is shown: shownTabs and tab read it back by
 * comparing widgets. One window exists at a time, held by a guarded pointer that open creates or
 * reuses.
 */
#include "SettingsWindow.h"

#include "AboutPane.h"
#include "AccountPane.h"
#include "AppearancePane.h"
#include "HiddenAuthorsPane.h"
#include "LanguagePane.h"
#include "SettingsLook.h"

#include <PellarX/components/ClosingKeys.h>
#include <PellarX/components/SheetWindow.h>
#include <PellarX/look/ReadingSettings.h>
#include <PellarX/look/SymbolIcon.h>
#include <PellarX/model/AppModel.h>

#include <PellarKit/client/Defaults.h>
#include <PellarKit/localization/AppLanguage.h>
#include <PellarKit/localization/L10n.h>

#include <QDesktopServices>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace PellarX {

using PellarKit::AppLanguage;
using PellarKit::L;

namespace {

// The notes facade is copied into the frame: the call outlives any window.
QCoro::Task<void> sendSuggestion(PellarKit::NotesService notes, QString text) { co_await notes.suggest(text); }

// The guarded pointer turns null when the window is deleted, so the next open builds a new one.
QPointer<SettingsWindow> &openWindow()
{
    static QPointer<SettingsWindow> window;
    return window;
}

} // namespace

SettingsActions SettingsWindow::withDefaults(SettingsActions actions)
{
    // The check wraps the caller's function as well as the desktop default. An address with
    // another scheme, or with none, is dropped silently; "HTTPS" passes because the scheme is
    // lowered first.
    const auto guarded = [open = actions.openUrl](const QUrl &url) {
        const QString scheme = url.scheme().toLower();
        if (scheme != QLatin1String("https") && scheme != QLatin1String("http") && scheme != QLatin1String("mailto"))
            return;
        if (open)
            open(url);
        else
            QDesktopServices::openUrl(url);
    };
    actions.openUrl = guarded;
    if (!actions.setLanguageChoice) {
        actions.setLanguageChoice = [](const QString &choice) {
            auto defaults = PellarKit::Defaults::standard();
            // Stored before the language is set, because the language pane reads the stored choice
            // again as soon as it hears of the change.
            defaults.set(QString::fromLatin1(AppLanguage::storageKey), choice);
            defaults.sync();
            PellarKit::L10n::setLanguage(AppLanguage::resolved(choice));
        };
    }
    return actions;
}

SettingsWindow::SettingsWindow(AppModel &model, SettingsActions given, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_model(model)
    , m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("settingsWindow"));
    SettingsActions actions = withDefaults(std::move(given));
    // Filled in here because withDefaults has no model to take the notes from. The lambda is not a
    // coroutine itself: its captures would stay in the lambda object, whereas the parameters of
    // sendSuggestion live in the call's own frame.
    if (!actions.suggest)
        actions.suggest = [notes = model.notes()](QString text) { return sendSuggestion(notes, std::move(text)); };
    m_account = new AccountPane(model, actions, this);
    m_hidden = new HiddenAuthorsPane(model, this);
    m_look = new AppearancePane(ReadingSettings::shared(), this);
    m_language = new LanguagePane(actions.setLanguageChoice, this);
    m_about = new AboutPane(model, actions, this);
    // Without an account this pane is in no tab, and as a plain child it would otherwise appear on
    // top of the window.
    m_hidden->hide();

    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    m_tabs->setDocumentMode(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(m_tabs);
    // The height is set from the pane shown, not from the tallest one.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    setFixedWidth(fixedWidth);
    ClosingKeys::install(*this);

    // The panes are constructed before these connections, and Qt runs slots in the order they were
    // connected. The hidden-authors and language panes have thus renewed their contents by the
    // time the window measures them.
    connect(m_tabs, &QTabWidget::currentChanged, this, &SettingsWindow::fitToPane);
    connect(&model, &AppModel::userChanged, this, &SettingsWindow::sync);
    // Panes grow and shrink with what they list; the window follows once
    // their layouts have settled.
    for (auto changed : {&AppModel::blockedChanged, &AppModel::authorChanged, &AppModel::startedChanged})
        connect(&model, changed, this, [this] { QTimer::singleShot(0, this, &SettingsWindow::fitToPane); });
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this, &SettingsWindow::sync);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &SettingsWindow::sync);
    sync();
    setTab(SettingsTab::account);
}

SettingsWindow::~SettingsWindow() = default;

SettingsWindow &SettingsWindow::open(AppModel &model, SettingsActions actions, const QWidget *over)
{
    auto &window = openWindow();
    // With a window already open, the model and actions passed in are not used, and the tab stays
    // as it was.
    if (!window) {
        window = new SettingsWindow(model, std::move(actions));
        // Closing deletes the window and its panes, so nothing in them outlasts a close.
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Opened the first time in the middle of the window it was asked
        // from; later it stays where the user put it.
        if (over)
            SheetWindow::centreOnOpening(*window, *over);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

SettingsWindow *SettingsWindow::current() { return openWindow(); }

std::vector<SettingsTab> SettingsWindow::tabs(bool signedIn)
{
    std::vector<SettingsTab> shown;
    // Signed out this gives account, look, language and about; signed in, hidden comes second.
    for (const auto tab : SettingsTab::allCases()) {
        if (tab != SettingsTab::hidden || signedIn)
            shown.push_back(tab);
    }
    return shown;
}

QWidget *SettingsWindow::pane(SettingsTab tab) const
{
    switch (tab) {
    case SettingsTab::account:
        return m_account;
    case SettingsTab::hidden:
        return m_hidden;
    case SettingsTab::look:
        return m_look;
    case SettingsTab::language:
        return m_language;
    case SettingsTab::about:
        return m_about;
    }
    return nullptr;
}

std::vector<SettingsTab> SettingsWindow::shownTabs() const
{
    std::vector<SettingsTab> shown;
    for (int i = 0; i < m_tabs->count(); ++i) {
        for (const auto tab : SettingsTab::allCases()) {
            if (pane(tab) == m_tabs->widget(i))
                shown.push_back(tab);
        }
    }
    return shown;
}

SettingsTab SettingsWindow::tab() const
{
    for (const auto tab : SettingsTab::allCases()) {
        if (pane(tab) == m_tabs->currentWidget())
            return tab;
    }
    return SettingsTab::account;
}

void SettingsWindow::setTab(SettingsTab tab)
{
    // A tab that is not shown has index -1, so asking for the hidden authors while signed out
    // changes nothing.
    const int index = m_tabs->indexOf(pane(tab));
    if (index >= 0)
        m_tabs->setCurrentIndex(index);
}

void SettingsWindow::sync()
{
    setWindowTitle(L("mac.settings.title"));
    QPalette page = palette();
    page.setColor(QPalette::Window, resolved(Palette::paper(), DesktopAppearance::shared().appearance()));
    setPalette(page);
    setAutoFillBackground(true);

    const auto wanted = tabs(m_model.isSignedIn());
    const bool changes = wanted != shownTabs();
    if (changes) {
        // Rebuilt in order; the selected pane stays selected while shown.
        QWidget *selected = m_tabs->currentWidget();
        // Removing and adding tabs moves the current index about, and each move would call
        // fitToPane on a half-built set. The call at the end of sync makes up for the silence.
        const QSignalBlocker quiet(m_tabs);
        // removeTab does not delete the page, so the same panes can be added again with their
        // contents intact.
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        for (const auto tab : wanted)
            m_tabs->addTab(pane(tab), QString());
        // If the selected pane is gone, as when signing out on the hidden-authors tab, the first
        // tab added stays current, which is account. On the first run nothing was selected, with
        // the same result.
        if (m_tabs->indexOf(selected) >= 0)
            m_tabs->setCurrentWidget(selected);
        if (!m_model.isSignedIn())
            m_hidden->hide();
    }
    const QColor symbolColour = resolved(Palette::inkSoft(), DesktopAppearance::shared().appearance());
    // Done on every run and not just after a rebuild, since a new language or appearance changes
    // the texts and icons of tabs that stay. It also fills in the empty titles given to addTab.
    for (int i = 0; i < m_tabs->count(); ++i) {
        for (const auto tab : SettingsTab::allCases()) {
            if (pane(tab) == m_tabs->widget(i)) {
                m_tabs->setTabText(i, L(tab.titleKey()));
                m_tabs->setTabIcon(i, SymbolIcon::icon(QString::fromLatin1(tab.symbol()), symbolColour));
            }
        }
    }
    fitToPane();
}

// The window is as tall as the pane shown. The tab widget would ask for the
// tallest pane's height, so the height is the tab bar's plus the pane's own.
void SettingsWindow::fitToPane()
{
    QWidget *current = m_tabs->currentWidget();
    for (int i = 0; i < m_tabs->count(); ++i) {
        QWidget *page = m_tabs->widget(i);
        // Ignored keeps the size hints of the other pages out of the tab widget's own; the page
        // shown must be set back to Preferred, as it may have been ignored until now.
        page->setSizePolicy(QSizePolicy::Preferred, page == current ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    if (!current)
        return;
    const auto margins = layout()->contentsMargins();
    // With the margins of 8 and 0 set in the constructor, a tab bar 30 high and a pane 300 high
    // give 8 + 0 + 30 + 300 + 2 = 340. The user cannot resize the window, so this has to run again
    // whenever a pane's height changes.
    const int height
        = margins.top() + margins.bottom() + m_tabs->tabBar()->sizeHint().height() + current->sizeHint().height() + 2;
    setFixedSize(fixedWidth, height);
}

} // namespace PellarX
