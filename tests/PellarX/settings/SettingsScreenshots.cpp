/*
 * Runs one signed-in model through real settings windows and saves what each pane paints as PNG
 * files. Appearance is the outer loop and language the inner one, with a new window for each pair;
 * the suggestion sheet and the signed-out window are then taken from the same model. The
 * appearance override, the application palette and the language belong to the process, so they are
 * set before the window that is to show them is built. No expectation compares the pictures.
 */
#include "support/ModelTestSupport.h"

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/model/AppModel.h>
#include <PellarX/settings/AboutPane.h>
#include <PellarX/settings/SettingsWindow.h>
#include <PellarX/settings/SuggestSheet.h>

#include <PellarKit/localization/L10n.h>

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace PellarX;
using namespace PellarKit;
using PellarTest::await;

namespace {

// Pictures of every pane for a look, light and dark, in English and Chinese.
// Only with PELLARX_SHOTS naming a folder (and a display, for real fonts):
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb
//     PELLARX_SHOTS=/tmp/shots PellarXTests --gtest_filter='SettingsScreenshots.*'
class SettingsScreenshots : public PellarXTest::ModelTest { };

TEST_F(SettingsScreenshots, everyPaneInBothAppearancesAndTwoLanguages)
{
    const QString folder = qEnvironmentVariable("PELLARX_SHOTS");
    // An unset variable and one set to nothing both read as empty, so an ordinary run stops here
    // before a model or window exists.
    if (folder.isEmpty())
        GTEST_SKIP() << "PELLARX_SHOTS names no folder";
    QDir().mkpath(folder);
    service().addToken(QStringLiteral("token-shot"), QStringLiteral("user-reader-1"));
    AppModel model(environment());
    await(model.signIn(QStringLiteral("token-shot"), std::nullopt));
    // Two blocked authors give the hidden-authors pane rows to draw.
    await(model.block(QStringLiteral("user-mira-okafor"), QStringLiteral("Mira Okafor")));
    await(model.block(QStringLiteral("user-kim-minjun"), QStringLiteral("Kim Minjun")));
    SettingsActions actions;
    actions.openUrl = [](const QUrl &) {};
    for (const auto appearance : {Appearance::light, Appearance::dark}) {
        DesktopAppearance::shared().setOverride(appearance);
        // The override and the application palette are set as a pair, here and further down.
        QApplication::setPalette(Palette::qtPalette(appearance));
        for (const AppLanguage language : {AppLanguage(AppLanguage::en), AppLanguage(AppLanguage::zhHans)}) {
            L10n::setLanguage(language);
            SettingsWindow window(model, actions);
            window.show();
            for (const auto tab : window.shownTabs()) {
                window.setTab(tab);
                // Runs the event loop so that showing the window and changing the tab are laid out
                // and painted before the grab.
                QTest::qWait(150);
                // The four values go in through one arg call, so a percent sign in the folder name
                // is not taken for a placeholder.
                window.grab().save(
                    QStringLiteral("%1/settings-%2-%3-%4.png")
                        .arg(folder, tab.rawValue(),
                             appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                             language.rawValue()));
            }
        }
    }
    // The suggestion sheet, while writing.
    {
        // The loops end in dark and Chinese, so all three settings are put back before this window
        // is built.
        L10n::setLanguage(AppLanguage::en);
        DesktopAppearance::shared().setOverride(Appearance::light);
        QApplication::setPalette(Palette::qtPalette(Appearance::light));
        SettingsWindow window(model, actions);
        window.show();
        window.setTab(SettingsTab::about);
        window.findChild<QPushButton *>(QStringLiteral("aboutSuggest"))->click();
        auto *sheet = window.findChild<AboutPane *>()->suggestSheet();
        sheet->findChild<QPlainTextEdit *>()->setPlainText(QStringLiteral("A dark mode for the feed, please."));
        QTest::qWait(150);
        sheet->grab().save(folder + QStringLiteral("/settings-suggest.png"));
    }
    // Signed out, the account pane as well.
    model.setUser(std::nullopt);
    L10n::setLanguage(AppLanguage::en);
    DesktopAppearance::shared().setOverride(Appearance::light);
    QApplication::setPalette(Palette::qtPalette(Appearance::light));
    SettingsWindow window(model, actions);
    window.show();
    QTest::qWait(150);
    window.grab().save(folder + QStringLiteral("/settings-account-signed-out.png"));
    // The override would otherwise outlast this test in the same process.
    DesktopAppearance::shared().setOverride(std::nullopt);
}

} // namespace
