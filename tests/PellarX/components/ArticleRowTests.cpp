/*
 * Follows an article on its way to a list row. ArticleRow::make turns an XArticle and an optional
 * reader language into finished texts and chips, ArticleRowDelegate lays these out for a given
 * width, and ArticleListModel serves them to a QListView. The tests start from one sample article
 * and change the fields they are about. Expected texts come from the same localized lookups the
 * code uses, so the fixture fixes the app language before each test.
 */
#include <PellarX/components/ArticleListModel.h>
#include <PellarX/components/ArticleRow.h>
#include <PellarX/components/ArticleRowDelegate.h>
#include <PellarX/components/ListHeading.h>
#include <PellarX/components/NothingOpen.h>
#include <PellarX/look/ReadingFonts.h>
#include <PellarX/look/TopicSymbol.h>

#include <PellarKit/localization/Format.h>
#include <PellarKit/localization/L10n.h>
#include <PellarKit/publishing/PublishLanguages.h>
#include <PellarKit/publishing/Topics.h>

#include <QFontInfo>
#include <QLabel>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using namespace PellarX;
using PellarKit::XArticle;

namespace {

// Leaves agents and minutes unset, so the meta line of the unchanged sample has two parts, author
// and date.
XArticle article()
{
    XArticle a;
    a.id = QStringLiteral("a1");
    a.title = QStringLiteral("A quiet year of reading");
    a.summary = QStringLiteral("What stayed and what slipped away.");
    a.authorId = QStringLiteral("u1");
    a.authorName = QStringLiteral("Mira Holt");
    a.language = QStringLiteral("en");
    a.topics = {QStringLiteral("science"), QStringLiteral("ai")};
    a.publishedAt = 1767139200;
    return a;
}

class ArticleRowTest : public ::testing::Test {
protected:
    // The language is static state shared by the whole process, so it is set anew for each test
    // instead of being inherited from the previous one.
    void SetUp() override { PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en); }
};

TEST_F(ArticleRowTest, chipsShowTheFirstTopicAndADifferentLanguage)
{
    struct Case {
        QStringList topics;
        QString language;
        // No value means the reader's language is unknown, and then no language chip appears, even
        // for a Japanese article.
        std::optional<QString> reader;
        std::optional<QString> topicChip;
        std::optional<QString> languageChip;
    };
    // With topics science and ai, the chip names science. The two "ja" rows differ only in the
    // reader: "en" brings the language chip, no reader drops it.
    const Case cases[] = {
        {{QStringLiteral("science"), QStringLiteral("ai")},
         QStringLiteral("en"),
         QStringLiteral("en"),
         PellarKit::Topics::name(QStringLiteral("science")),
         std::nullopt},
        {{}, QStringLiteral("ja"), QStringLiteral("en"), std::nullopt, PellarKit::languageName(QStringLiteral("ja"))},
        {{}, QStringLiteral("ja"), std::nullopt, std::nullopt, std::nullopt},
        {{QStringLiteral("life")},
         QStringLiteral("en"),
         std::nullopt,
         PellarKit::Topics::name(QStringLiteral("life")),
         std::nullopt},
    };
    for (const auto &c : cases) {
        auto a = article();
        a.topics = c.topics;
        a.language = c.language;
        const auto row = ArticleRow::make(a, c.reader);
        EXPECT_EQ(row.topicChip, c.topicChip);
        EXPECT_EQ(row.languageChip, c.languageChip);
    }
}

TEST_F(ArticleRowTest, metaLineParts)
{
    auto a = article();
    const QString date = PellarKit::Format::date(a.publishedAt);
    EXPECT_EQ(ArticleRow::make(a, std::nullopt).meta, QStringLiteral("Mira Holt \u00B7 ") + date);
    a.agents = QStringList{QStringLiteral("claude")};
    a.minutes = 7;
    const QStringList parts = articleMetaParts(a);
    // Stops here on a wrong count, because the at() calls below need three entries.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts.at(0), *a.writers());
    EXPECT_EQ(parts.at(1), date);
    EXPECT_EQ(parts.at(2), PellarKit::L("pellarx.minutes", {{"n", 7}}));
    EXPECT_TRUE(parts.at(2).contains(u'7'));
    // The finished line splits into four pieces although there are three parts, so pieces between
    // separators must not be taken for parts.
    EXPECT_EQ(ArticleRow::make(a, std::nullopt).meta.split(QStringLiteral(" \u00B7 ")).size(), 4);
}

TEST_F(ArticleRowTest, summaryAndTitleLanguage)
{
    auto a = article();
    // An empty summary becomes no value at all, not an empty string.
    a.summary.clear();
    EXPECT_FALSE(ArticleRow::make(a, std::nullopt).summary);
    EXPECT_EQ(ArticleRow::make(a, std::nullopt).titleLanguage, ContentLanguage::en);
    // The language field is still "en" here, so the title's language is read from its own
    // characters.
    a.title = QStringLiteral("静かな朝のための小さな習慣");
    EXPECT_EQ(ArticleRow::make(a, std::nullopt).titleLanguage, ContentLanguage::ja);
}

TEST_F(ArticleRowTest, topicSymbols)
{
    EXPECT_EQ(topicSymbol(QStringLiteral("sports")), u"figure.run");
    EXPECT_EQ(topicSymbol(QStringLiteral("dev")), u"chevron.left.forwardslash.chevron.right");
    // Unknown, wrongly cased and empty ids all fall back to the globe. Matching is case-sensitive:
    // "sports" has a symbol, "Sports" does not.
    for (const char *id : {"society", "Sports", ""})
        EXPECT_EQ(topicSymbol(QString::fromLatin1(id)), u"globe") << id;
    // Counts the topics whose symbol differs from the fallback. Adding or removing such a topic
    // changes the total.
    int own = 0;
    for (const auto &id : PellarKit::Topics::all())
        own += topicSymbol(id) != u"globe";
    EXPECT_EQ(own, 18);
}

TEST_F(ArticleRowTest, longTitlesAndSummariesStopAfterTwoLinesTheMetaAfterOne)
{
    // Registered before anything is measured, since line breaks depend on the fonts in use.
    ReadingFonts::registerReadingFonts();
    ArticleRowDelegate delegate;
    auto a = article();
    a.title = QStringLiteral("A title that goes on and on ").repeated(12);
    a.summary = QStringLiteral("A summary that keeps going ").repeated(12);
    a.agents = QStringList{QStringLiteral("claude"), QStringLiteral("gpt")};
    a.minutes = 12;
    // A "de" reader differs from the article's "en", which makes the language chip appear.
    const auto row = ArticleRow::make(a, QStringLiteral("de"));
    const auto layout = delegate.layout(row, 320);
    EXPECT_EQ(layout.titleLines.size(), 2);
    EXPECT_TRUE(layout.titleLines.last().endsWith(QChar(0x2026)));
    EXPECT_EQ(layout.summaryLines.size(), 2);
    // Whether the meta line fits depends on font widths, so both a cut line and the full one pass.
    EXPECT_TRUE(layout.meta.endsWith(QChar(0x2026)) || layout.meta == row.meta);
    ASSERT_TRUE(layout.languageChip);
    EXPECT_NEAR(layout.languageChip->right(), 320 - delegate.horizontalInset(), 0.5) << "at the trailing edge";
    // Chip, title, summary and meta, 5 apart inside 6 of padding.
    EXPECT_DOUBLE_EQ(layout.title.top(), layout.topicChip->bottom() + 5);
    EXPECT_GT(layout.height, layout.metaRect.bottom());

    // With no topic, summary or reader language there are no chips, so the title moves up to the
    // top padding of 6.
    a.summary.clear();
    a.topics.clear();
    const auto shorter = delegate.layout(ArticleRow::make(a, std::nullopt), 320);
    EXPECT_FALSE(shorter.summary);
    EXPECT_FALSE(shorter.topicChip);
    EXPECT_DOUBLE_EQ(shorter.title.top(), 6);
    EXPECT_LT(shorter.height, layout.height);
}

TEST_F(ArticleRowTest, aLongFeedHasNoWidgetPerRow)
{
    QListView list;
    ArticleListModel model;
    QList<XArticle> articles;
    for (int i = 0; i < 3000; ++i) {
        auto a = article();
        a.id = QString::number(i);
        // The tags must come through as literal characters, which the accessible text check below
        // confirms.
        a.title = QStringLiteral("<b>Article %1</b>").arg(i);
        articles.append(a);
    }
    model.setArticles(articles, QStringLiteral("en"));
    list.setModel(&model);
    // The view does not take ownership of its delegate, so the list is passed as parent to delete
    // it.
    list.setItemDelegate(new ArticleRowDelegate(&list));
    list.resize(400, 600);
    list.show();
    QCoreApplication::processEvents();
    // Rows are painted by the delegate. A widget per row would show up as a child of the viewport.
    EXPECT_TRUE(list.viewport()->findChildren<QWidget *>().isEmpty());
    EXPECT_EQ(model.data(model.index(7), ArticleListModel::IdRole).toString(), u"7");
    EXPECT_TRUE(model.data(model.index(7), Qt::AccessibleTextRole).toString().contains(u"<b>Article 7</b>"));
    EXPECT_GT(list.visualRect(model.index(1)).height(), 40);
}

TEST_F(ArticleRowTest, headingAndPlaceholder)
{
    ListHeading bare(QStringLiteral("Latest"));
    ListHeading hinted(QStringLiteral("Latest"), QStringLiteral("Picked for you"));
    // The hint sits beside the title: it adds width and leaves the height alone.
    EXPECT_GT(hinted.sizeHint().width(), bare.sizeHint().width());
    EXPECT_EQ(bare.sizeHint().height(), hinted.sizeHint().height());
    // QFontInfo reports the font actually resolved, not just the size requested.
    EXPECT_EQ(QFontInfo(ReadingFonts::serifFont(15, QFont::DemiBold)).pixelSize(), 15);

    NothingOpen nothing;
    auto *tagline = nothing.findChild<QLabel *>(QStringLiteral("tagline"));
    ASSERT_TRUE(tagline);
    EXPECT_EQ(tagline->text(), PellarKit::L("x.tagline"));
    EXPECT_EQ(tagline->textFormat(), Qt::PlainText);
    EXPECT_LE(tagline->maximumWidth(), 340);
    // The same label must change its text in place, without the view being rebuilt.
    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::ja);
    EXPECT_EQ(tagline->text(), PellarKit::L("x.tagline"));
    // Restored so that later tests without this fixture do not start in Japanese.
    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
}

} // namespace
