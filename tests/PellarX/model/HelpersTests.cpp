/*
 * Checks two small helpers: the one that remembers how the reader last signed in, and the one that
 * turns the system's preferred languages into a feed code. The first is tested through the stored
 * defaults and through its parser alone; the second is a pure mapping, checked with a table.
 */
#include <PellarX/model/LastSignIn.h>
#include <PellarX/model/SystemLanguage.h>

#include <PellarKit/client/Defaults.h>

#include <gtest/gtest.h>

using namespace PellarX;
using Method = LastSignIn::Method;

namespace {

TEST(LastSignIn, readsWhatWasRemembered)
{
    LastSignIn::remember(QStringLiteral("ada@example.com"));
    EXPECT_EQ(LastSignIn::read(), (LastSignIn{Method::Email, QStringLiteral("ada@example.com")}));
    // Reading the raw value pins the stored form, the method word, a colon and the address, which
    // a round trip through read() alone would not notice changing.
    EXPECT_EQ(PellarKit::Defaults::standard().string(QStringLiteral("pellar.lastSignIn")),
              QStringLiteral("email:ada@example.com"));
    // Remembering no address is how an Apple sign-in is recorded.
    LastSignIn::remember(std::nullopt);
    EXPECT_EQ(LastSignIn::read(), (LastSignIn{Method::Apple, {}}));
}

TEST(LastSignIn, parsesOnlyItsOwnWords)
{
    EXPECT_EQ(LastSignIn::parse(QStringLiteral("email:")), (LastSignIn{Method::Email, QString()}));
    // The text splits at the first colon, so the rest, a:b, stays whole as the address.
    EXPECT_EQ(LastSignIn::parse(QStringLiteral("email:a:b")), (LastSignIn{Method::Email, QStringLiteral("a:b")}));
    for (const char *other : {"Apple", "apple ", "Email:x", "google", ""})
        EXPECT_FALSE(LastSignIn::parse(QString::fromUtf8(other)).has_value()) << other;
    EXPECT_FALSE(LastSignIn::parse(std::nullopt).has_value());
}

TEST(SystemLanguage, givesTheFeedCodeOfTheFirstPreferredLanguage)
{
    // The first entry decides: en-US before de gives en. An empty list, or an entry with nothing
    // before its hyphen, falls back to en.
    const std::vector<std::pair<QStringList, const char *>> cases = {
        {{QStringLiteral("zh-Hant-TW")}, "zh-Hant"},
        {{QStringLiteral("zh-TW")}, "zh-Hant"},
        {{QStringLiteral("zh-HK"), QStringLiteral("en")}, "zh-Hant"},
        {{QStringLiteral("zh-MO")}, "zh-Hant"},
        {{QStringLiteral("zh-Hans-CN")}, "zh-Hans"},
        {{QStringLiteral("zh")}, "zh-Hans"},
        // Written with an underscore it is not recognised as Traditional.
        {{QStringLiteral("zh_TW")}, "zh-Hans"},
        {{QStringLiteral("en-US"), QStringLiteral("de")}, "en"},
        {{QStringLiteral("pt-BR")}, "pt"},
        {{QStringLiteral("pt_BR")}, "pt"},
        {{QStringLiteral("-")}, "en"},
        {{}, "en"},
    };
    for (const auto &[preferred, expected] : cases)
        EXPECT_EQ(SystemLanguage::code(preferred), QString::fromUtf8(expected)) << preferred.join(u',').toStdString();
}

} // namespace
