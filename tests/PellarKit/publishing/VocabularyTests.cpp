#include <PellarKit/localization/L10n.h>
#include <PellarKit/publishing/PublishLanguages.h>
#include <PellarKit/publishing/PublishableKinds.h>
#include <PellarKit/publishing/Topics.h>

#include <QSet>

#include <gtest/gtest.h>

using namespace PellarKit;

namespace {

TEST(Topics, fixedIdsInOrder)
{
    const auto &ids = Topics::all();
    ASSERT_EQ(ids.size(), 19);
    EXPECT_EQ(ids.front(), QStringLiteral("dev"));
    EXPECT_EQ(ids.at(1), QStringLiteral("ai"));
    EXPECT_EQ(ids.at(12), QStringLiteral("relationships"));
    EXPECT_EQ(ids.back(), QStringLiteral("society"));
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 19);
    EXPECT_EQ(Topics::max, 3);
}

TEST(Topics, everyTopicHasItsOwnNameInEveryLanguage)
{
    for (auto language : AppLanguage::allCases()) {
        L10n::Override scope(language);
        QSet<QString> names;
        for (const auto &id : Topics::all()) {
            EXPECT_TRUE(L10n::hasKey(QStringLiteral("topic.") + id)) << id.toStdString();
            names.insert(Topics::name(id));
        }
        EXPECT_EQ(names.size(), 19) << language.rawValue().toStdString();
        EXPECT_FALSE(names.contains(Topics::name(QStringLiteral("no-such-topic"))));
    }
}

TEST(Topics, namesInSeveralLanguagesAndAGenericNameForUnknownIds)
{
    struct Case {
        AppLanguage language;
        const char *id;
        const char *name;
    };
    for (const auto &c : {Case{AppLanguage::en, "dev", "Development"}, Case{AppLanguage::ja, "dev", "開発"},
                          Case{AppLanguage::de, "ai", "KI"}, Case{AppLanguage::zhHant, "games", "遊戲"},
                          Case{AppLanguage::en, "quantum", "Other"}, Case{AppLanguage::ja, "quantum", "その他"},
                          Case{AppLanguage::fr, "", "Autre"}, Case{AppLanguage::en, "dev.x", "Other"}}) {
        L10n::Override scope(c.language);
        EXPECT_EQ(Topics::name(QString::fromUtf8(c.id)).toStdString(), c.name) << c.id;
    }
}

TEST(PublishLanguages, codesInOrderStartingWithTheInterfaceLanguages)
{
    const auto &codes = publishLanguages();
    ASSERT_EQ(codes.size(), 21);
    for (std::size_t i = 0; i < AppLanguage::allCases().size(); ++i)
        EXPECT_EQ(codes.at(static_cast<qsizetype>(i)), AppLanguage::allCases()[i].rawValue());
    EXPECT_EQ(codes.back(), QStringLiteral("sv"));
}

TEST(PublishLanguages, everyCodeHasANameInEveryInterfaceLanguage)
{
    for (auto language : AppLanguage::allCases()) {
        L10n::Override scope(language);
        QSet<QString> names;
        for (const auto &code : publishLanguages()) {
            const QString name = languageName(code);
            EXPECT_NE(name, code) << language.rawValue().toStdString() << " " << code.toStdString();
            names.insert(name);
        }
        EXPECT_EQ(names.size(), 21) << language.rawValue().toStdString();
    }
}

TEST(PublishLanguages, namesComeFromTheInterfaceLanguage)
{
    struct Case {
        AppLanguage language;
        const char *code;
        const char *name;
    };
    for (const auto &c : {
             Case{AppLanguage::en, "ja", "Japanese"},
             Case{AppLanguage::ja, "ja", "日本語"},
             Case{AppLanguage::de, "ja", "Japanisch"},
             Case{AppLanguage::fr, "ja", "Japonais"},
             Case{AppLanguage::es, "de", "Alemán"},
             Case{AppLanguage::zhHans, "en", "英语"},
             Case{AppLanguage::ko, "fr", "프랑스어"},
             Case{AppLanguage::en, "zh-Hant", "Chinese (Traditional)"},
             Case{AppLanguage::en, "xx", "xx"},
             Case{AppLanguage::ja, "qqq", "qqq"},
             Case{AppLanguage::en, "not a code!", "not a code!"},
             Case{AppLanguage::en, "", ""},
         }) {
        L10n::Override scope(c.language);
        EXPECT_EQ(languageName(QString::fromUtf8(c.code)).toStdString(), c.name)
            << c.language.rawValue().toStdString() << " " << c.code;
    }
}

TEST(PublishLanguages, classificationLine)
{
    L10n::Override scope(AppLanguage::en);
    EXPECT_EQ(classificationText({QStringLiteral("dev"), QStringLiteral("ai")}, QStringLiteral("ja")),
              QString::fromUtf8("Japanese · Development · AI"));
    EXPECT_EQ(classificationText({}, QStringLiteral("ja")), QStringLiteral("Japanese"));
    L10n::Override japanese(AppLanguage::ja);
    EXPECT_EQ(classificationText({QStringLiteral("travel")}, QStringLiteral("en")), QString::fromUtf8("英語 · 旅行"));
}

TEST(PublishableKinds, sixKindsWithoutPagesFilesOrTemplates)
{
    const auto &kinds = publishableKinds();
    EXPECT_EQ(kinds.size(), 6u);
    for (auto kind : {ArtifactKind::doc, ArtifactKind::plan, ArtifactKind::api, ArtifactKind::report,
                      ArtifactKind::diagram, ArtifactKind::memo})
        EXPECT_TRUE(kinds.contains(kind)) << ArtifactKind(kind).rawValue().toStdString();
    for (auto kind : {ArtifactKind::page, ArtifactKind::file, ArtifactKind::template_})
        EXPECT_FALSE(kinds.contains(kind)) << ArtifactKind(kind).rawValue().toStdString();
}

} // namespace
