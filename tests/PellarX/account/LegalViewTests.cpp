/*
 * Checks the window that shows the terms or the privacy policy, first as rules and then as a
 * running view. The rule test calls static functions with a locale and a text and needs neither
 * window nor service. The flow tests build an AppModel on the fixture's environment, show a
 * LegalView and poll until its document arrives, then read the labels and the Markdown body by
 * object name. Interface language and appearance are global state, so the fixture puts both back
 * after each test.
 */
#include "support/ModelTestSupport.h"
#include "support/PageScript.h"

#include <PellarX/account/LegalView.h>
#include <PellarX/model/AppModel.h>
#include <PellarX/reading/MarkdownBody.h>

#include <Scrivlet/render/MarkdownRenderView.h>
#include <Scrivlet/render/MarkdownRenderViewController.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <PellarKit/localization/L10n.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWebEnginePage>

#include <PellarX/look/DesktopAppearance.h>

using namespace PellarX;
using PellarKit::AppLanguage;
using PellarKit::L;
using PellarKit::LegalKind;
using PellarXTest::ModelTest;

namespace {

QString inLanguage(AppLanguage language, const char *key)
{
    // The override lasts until the function returns; the returned text is built before it ends, so
    // the caller gets the other language while the global one stays as it was.
    const PellarKit::L10n::Override scope(language);
    return L(key);
}

TEST(LegalViewRules, titleAndTypographyFollowTheDocumentsLocale)
{
    PellarKit::L10n::setLanguage(AppLanguage::en);
    EXPECT_EQ(LegalView::pageTitle(LegalKind::terms, QStringLiteral("ja")),
              inLanguage(AppLanguage::ja, "settings.terms"));
    EXPECT_EQ(LegalView::kindTitle(LegalKind::terms), inLanguage(AppLanguage::en, "settings.terms"));
    // Guards the first check: if both languages had the same title, it would pass even when the
    // locale was ignored.
    EXPECT_NE(LegalView::pageTitle(LegalKind::terms, QStringLiteral("ja")), LegalView::kindTitle(LegalKind::terms));
    // The document's locale outranks its text: English words under a Japanese locale still get
    // Japanese typography.
    EXPECT_EQ(LegalView::contentLanguage(QStringLiteral("ja"), QStringLiteral("Plain English.")), ContentLanguage::ja);

    EXPECT_EQ(LegalView::pageTitle(LegalKind::privacy, QStringLiteral("zh-Hant")),
              inLanguage(AppLanguage::zhHant, "settings.privacy"));
    EXPECT_EQ(LegalView::contentLanguage(QStringLiteral("zh-Hant"), QString()), ContentLanguage::zhHant);

    // Neither an interface nor a content language: the interface's title,
    // typography from the text.
    EXPECT_EQ(LegalView::pageTitle(LegalKind::terms, QStringLiteral("pt-BR")), LegalView::kindTitle(LegalKind::terms));
    EXPECT_EQ(LegalView::contentLanguage(QStringLiteral("pt-BR"), QStringLiteral("Termos de uso")),
              ContentLanguage::en);
    EXPECT_EQ(LegalView::contentLanguage(QStringLiteral("ko-KR"), QStringLiteral("이용 약관 및 개인정보")),
              ContentLanguage::ko);
    // German has an interface translation but gets the en typography, so a title's language and
    // its content language can differ.
    EXPECT_EQ(LegalView::contentLanguage(QStringLiteral("de"), QStringLiteral("Nutzungsbedingungen")),
              ContentLanguage::en);
}

class LegalViewFlow : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Pictures for a look in the dark appearance: PELLARX_SHOTS_APPEARANCE=dark.
        if (qEnvironmentVariable("PELLARX_SHOTS_APPEARANCE") == u"dark")
            DesktopAppearance::shared().setOverride(Appearance::dark);
    }

    void TearDown() override
    {
        // The appearance object is shared by the whole process, so an override left here would
        // reach later tests.
        DesktopAppearance::shared().setOverride(std::nullopt);
        PellarKit::L10n::setLanguage(AppLanguage::en);
        ModelTest::TearDown();
    }

    // Saves a picture of the widget only when PELLARX_SHOTS names a folder; the name terms-ja
    // gives legal-terms-ja.png there. Without the variable it returns before the wait, so normal
    // runs lose no time.
    static void shot(QWidget &view, const QString &name)
    {
        const QString folder = qEnvironmentVariable("PELLARX_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(1500);
        QDir().mkpath(folder);
        view.grab().save(folder + QStringLiteral("/legal-") + name + QStringLiteral(".png"));
    }
};

TEST_F(LegalViewFlow, showsTheDocumentInItsLanguageWithoutRepeatingItsTitle)
{
    PellarKit::L10n::setLanguage(AppLanguage::ja);
    AppModel model(environment());
    LegalView view(model, LegalKind::terms);
    view.resize(760, 700);
    view.show();
    EXPECT_EQ(view.windowTitle(), L("settings.terms"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.document().has_value(); }, 10000));
    EXPECT_EQ(view.document()->locale, u"ja");
    auto *title = view.findChild<QLabel *>(QStringLiteral("legalTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), L("settings.terms"));
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    auto *meta = view.findChild<QLabel *>(QStringLiteral("legalMeta"));
    EXPECT_TRUE(meta->text().contains(u'3')) << "the version";
    auto *body = view.findChild<Scrivlet::MarkdownRenderView *>(QStringLiteral("legalBody"));
    ASSERT_NE(body, nullptr);
    // body() is given the title on show, so the rendered text is compared with the version made to
    // stand under that title.
    EXPECT_EQ(body->markdown(), view.document()->body(title->text()));
    shot(view, QStringLiteral("terms-ja"));
}

TEST_F(LegalViewFlow, aFailedFirstLoadOffersARetryThatShowsTheDocument)
{
    PellarKit::L10n::setLanguage(AppLanguage::de);
    // Set before the view exists, so that its first request meets the fault. With times at 1 only
    // that request gets the 503, and the retry reaches the normal reply.
    service().setFault(QByteArray(R"({"path": "/v1/apps/pellar/legal/privacy", "kind": "status", "status": 503,
                                      "times": 1})"));
    AppModel model(environment());
    LegalView view(model, LegalKind::privacy);
    view.resize(760, 700);
    view.show();
    QPushButton *retry = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked up again on each poll because the button may appear only after the failure;
            // the last result stays in retry for the click below.
            retry = view.findChild<QPushButton *>(QStringLiteral("stateAction"));
            return retry && retry->isVisible();
        },
        10000));
    EXPECT_TRUE(view.hasFailure());
    EXPECT_FALSE(view.document());
    shot(view, QStringLiteral("failed-de"));
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.document().has_value(); }, 10000));
    EXPECT_FALSE(view.hasFailure());
    EXPECT_EQ(view.document()->locale, u"de");
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("legalTitle"))->text(), L("settings.privacy"));
    shot(view, QStringLiteral("privacy-de"));
}

// The window renders with the documents' options (no bare-address links,
// the reader's emoji, maths, streaming and texts), scrolling in its body.
TEST_F(LegalViewFlow, thePrivacyPolicyTakesTheDocumentOptionsAndLeavesItsAddressPlain)
{
    AppModel model(environment());
    LegalView view(model, LegalKind::privacy);
    view.resize(760, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.document().has_value(); }, 10000));
    auto *body = view.findChild<Scrivlet::MarkdownRenderView *>(QStringLiteral("legalBody"));
    ASSERT_NE(body, nullptr);
    const auto &used = body->controller()->options();
    const auto expected = MarkdownBody::documentOptions(ContentLanguage::en, DesktopAppearance::shared().appearance());
    // linkify, the font size and the fonts are compared with fixed values and not with expected,
    // so a change in documentOptions cannot carry them along unnoticed.
    EXPECT_FALSE(used.markdown.linkify);
    EXPECT_EQ(used.markdown.emoji, expected.markdown.emoji);
    EXPECT_EQ(used.markdown.math, expected.markdown.math);
    EXPECT_EQ(used.streamingMode, expected.streamingMode);
    EXPECT_EQ(used.heightChangeDebounceInterval, expected.heightChangeDebounceInterval);
    EXPECT_EQ(used.diagramFailedText, expected.diagramFailedText);
    EXPECT_EQ(used.copyText, expected.copyText);
    EXPECT_EQ(used.baseFontSize, 15);
    EXPECT_EQ(used.minFontScale, expected.minFontScale);
    EXPECT_EQ(used.maxFontScale, expected.maxFontScale);
    EXPECT_TRUE(used.fonts.isEmpty());
    EXPECT_TRUE(used.isScrollEnabled) << "the body scrolls in its own view";

    QWebEnginePage *page = body->controller()->webView()->page();
    QString links;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The script gives an empty string until the address is in the page's text, then the
            // number of links. "0" is not empty, so the wait ends on it and the check below can
            // tell no links from not loaded.
            links = PellarXTest::evaluate(*page, QStringLiteral("document.body.innerText.includes('privacy@pellar.example')"
                                                                " ? String(document.querySelectorAll('a').length) : ''"))
                        .toString();
            return !links.isEmpty();
        },
        20000));
    EXPECT_EQ(links, QStringLiteral("0")) << "the address stays plain text";
}

} // namespace
