/*
 * Checks the fixed list of artifact kinds: their stored words, their order, the subset offered for
 * picking, hashing and the translated names. The name test switches languages through a scoped
 * override, so the process-wide language is left alone.
 */
#include <PellarKit/localization/L10n.h>
#include <PellarKit/notes/ArtifactKind.h>

#include <QSet>

#include <gtest/gtest.h>

using namespace PellarKit;

namespace {

TEST(ArtifactKind, rawValuesRoundTripInOrder)
{
    const char *const words[] = {"doc", "plan", "api", "report", "diagram", "page", "file", "memo", "template"};
    // Stops the test on a mismatch, since the loop indexes allCases with the size of words.
    ASSERT_EQ(ArtifactKind::allCases().size(), std::size(words));
    for (std::size_t i = 0; i < std::size(words); ++i) {
        const auto kind = ArtifactKind::allCases()[i];
        EXPECT_EQ(kind.rawValue(), QLatin1String(words[i]));
        EXPECT_EQ(ArtifactKind::fromRawValue(QLatin1String(words[i])), kind);
    }
}

TEST(ArtifactKind, otherWordsAreNoKind)
{
    // Words must match exactly: other case, surrounding spaces or a plural give no kind.
    for (const char *word : {"", "Doc", "DOC", " doc", "doc ", "note", "templates"})
        EXPECT_FALSE(ArtifactKind::fromRawValue(QLatin1String(word)).has_value()) << word;
}

TEST(ArtifactKind, pickableIsEveryKindButTemplate)
{
    const auto &pickable = ArtifactKind::pickable();
    // Must hold before front and back are called, which need a list that is not empty.
    ASSERT_EQ(pickable.size(), 8u);
    EXPECT_EQ(pickable.front(), ArtifactKind::doc);
    EXPECT_EQ(pickable.back(), ArtifactKind::memo);
    EXPECT_EQ(std::count(pickable.begin(), pickable.end(), ArtifactKind::template_), 0);
}

TEST(ArtifactKind, hashesIntoSetsAndHasNamesInEveryLanguage)
{
    QSet<ArtifactKind> set{ArtifactKind::doc, ArtifactKind::doc, ArtifactKind::memo};
    EXPECT_EQ(set.size(), 2);
    for (auto language : AppLanguage::allCases()) {
        L10n::Override scope(language);
        for (auto kind : ArtifactKind::allCases()) {
            EXPECT_TRUE(L10n::hasKey(QStringLiteral("type.") + kind.rawValue())) << kind.rawValue().toStdString();
            // A lookup without a text gives back its key, so a name starting with "type." would
            // mean a missing translation.
            EXPECT_FALSE(kind.name().startsWith(QLatin1String("type."))) << kind.rawValue().toStdString();
        }
    }
    L10n::Override english(AppLanguage::en);
    EXPECT_EQ(ArtifactKind(ArtifactKind::doc).name(), QStringLiteral("Document"));
}

} // namespace
