/*
 * Checks the plain values the renderer hands to its host: render errors, the conversion of other
 * exceptions into them, and the action and event variants. No page is started; the tests build
 * values and read them back. Conversion is tried through two forms of makeRenderError, one given
 * the exception itself and one given a std::exception_ptr. For actions and events, kind() tells
 * which case is active and as<T>() yields a pointer to that case's payload, or null when another
 * case is asked for. The tests share no mutable state, so their order does not matter.
 */
#include <Scrivlet/core/MarkdownPlatformError.h>
#include <Scrivlet/core/MarkdownRenderError.h>
#include <Scrivlet/core/MarkdownRenderSDKError.h>
#include <Scrivlet/render/MarkdownRenderEvent.h>

#include <QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using Reason = MarkdownRenderError::Reason;

namespace {

// Lies outside the std::exception hierarchy and has no what(), so a conversion has just the type's
// name to go on. The expected strings further down spell out that name with its anonymous
// namespace, so renaming or moving the type breaks them.
struct NotAnException { };

} // namespace

// The list is written out by hand, so adding, renaming or reordering a reason fails here until the
// list follows.
TEST(RenderErrorTests, reasonRawValuesAreTheCaseNamesInOrder)
{
    const QStringList expected{
        u"resourceMissing"_s,    u"resourceInvalid"_s,
        u"resourceKeyInvalid"_s, u"resourceDecryptionFailed"_s,
        u"webViewLoadFailed"_s,  u"webContentProcessTerminated"_s,
        u"renderFailed"_s,       u"serializationFailed"_s,
        u"copyFailed"_s,         u"unknown"_s,
    };
    // Has to be an ASSERT: the loop indexes allCases() by positions of the expected list and would
    // run past the end of a shorter one. The cast keeps Qt's signed size from being compared with
    // an unsigned one.
    ASSERT_EQ(Reason::allCases().size(), std::size_t(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const Reason reason = Reason::allCases()[std::size_t(i)];
        EXPECT_EQ(reason.rawValue(), expected[i]);
        // The way back must reach the same reason, which also rules out two reasons sharing one
        // raw value.
        EXPECT_EQ(Reason::fromRawValue(expected[i]), reason);
    }
}

TEST(RenderErrorTests, reasonFromRawValueIsCaseSensitive)
{
    // Near misses: wrong capitals in both directions, no text, and a real raw value with one
    // trailing blank. Input is neither trimmed nor case-folded, and an unmatched text gives an
    // empty optional instead of falling back to unknown.
    for (const auto raw : {u"renderfailed", u"RenderFailed", u"", u"unknown "})
        EXPECT_FALSE(Reason::fromRawValue(QString::fromUtf16(raw)).has_value())
            << QString::fromUtf16(raw).toStdString();
}

TEST(RenderErrorTests, descriptionIsReasonColonMessage)
{
    const auto error = MarkdownRenderError::serializationFailure();
    EXPECT_EQ(error.reason(), Reason::serializationFailed);
    EXPECT_EQ(error.code(), u"serializationFailed"_s);
    EXPECT_EQ(error.message(), u"Failed to serialize JavaScript arguments."_s);
    EXPECT_EQ(error.description(), u"serializationFailed: Failed to serialize JavaScript arguments."_s);
    // The host-facing text leaves out the reason prefix that description() and what() carry.
    EXPECT_EQ(error.errorDescription(), error.message());
    // what() is a C string, so STREQ is needed to compare characters and not pointers.
    EXPECT_STREQ(error.what(), "serializationFailed: Failed to serialize JavaScript arguments.");
    EXPECT_FALSE(error.underlyingCode().has_value());
}

TEST(RenderErrorTests, fixedFailuresCarryTheirTexts)
{
    const auto terminated = MarkdownRenderError::webContentTermination();
    EXPECT_EQ(terminated.reason(), Reason::webContentProcessTerminated);
    EXPECT_EQ(
        terminated.message(),
        u"The web content process was terminated; the renderer is reloading and will restore the last content."_s);
    EXPECT_FALSE(terminated.underlyingCode().has_value());
    // The bridge tests expect this same text when the page reports a failed copy without a message
    // of its own.
    EXPECT_EQ(MarkdownRenderError::pageFailureMessage(), u"Markdown render error."_s);
}

TEST(RenderErrorTests, constructorKeepsAllThreeFields)
{
    // The underlying code is free text here and comes back exactly as given; splitting or checking
    // it is not the constructor's work.
    const MarkdownRenderError error(Reason::webViewLoadFailed, u"Host not found"_s, u"Dns:-105"_s);
    EXPECT_EQ(error.reason(), Reason::webViewLoadFailed);
    EXPECT_EQ(error.message(), u"Host not found"_s);
    EXPECT_EQ(error.underlyingCode(), u"Dns:-105"_s);
}

TEST(MakeRenderErrorTests, renderErrorPassesThroughWhateverTheDefault)
{
    // The reason differs from both defaults used below, so a conversion that applied its default
    // would break the equality.
    const MarkdownRenderError original(Reason::copyFailed, u"Clipboard busy"_s, std::nullopt);
    EXPECT_EQ(makeRenderError(original, Reason::renderFailed), original);
    // The exception_ptr holds its own copy of the error, so this passes just because equality
    // compares values and not identity.
    EXPECT_EQ(makeRenderError(std::make_exception_ptr(original), Reason::unknown), original);
}

TEST(MakeRenderErrorTests, packageErrorsMapToTheirReasons)
{
    // One row pairs a package failure with the reason and the exact text the host gets for it.
    struct Case {
        MarkdownRenderSDKError::Case packageCase;
        Reason reason;
        const char16_t *message;
    };
    const Case cases[] = {
        {MarkdownRenderSDKError::missingRenderPackage, Reason::resourceMissing,
         u"MarkdownRenderPackage.dat was not found in the SDK bundle."},
        {MarkdownRenderSDKError::invalidRenderPackage, Reason::resourceInvalid,
         u"MarkdownRenderPackage.dat is not a valid scrivlet package."},
        {MarkdownRenderSDKError::invalidRenderPackageKey, Reason::resourceKeyInvalid,
         u"The embedded render package key is invalid."},
        {MarkdownRenderSDKError::decryptionFailed, Reason::resourceDecryptionFailed,
         u"Failed to decrypt MarkdownRenderPackage.dat."},
    };
    for (const auto &c : cases) {
        const MarkdownRenderSDKError packageError(c.packageCase);
        // Both forms are tried with defaults that appear nowhere in the table, so a default that
        // slipped through would show as a wrong reason. The braced list keeps the two results
        // alive for the whole loop.
        for (const auto &error : {makeRenderError(packageError, Reason::renderFailed),
                                  makeRenderError(std::make_exception_ptr(packageError), Reason::unknown)}) {
            EXPECT_EQ(error.reason(), c.reason);
            EXPECT_EQ(error.message(), QString::fromUtf16(c.message));
            // Package failures carry no underlying code, unlike the platform errors tested next.
            EXPECT_FALSE(error.underlyingCode().has_value());
        }
    }
}

TEST(MakeRenderErrorTests, platformErrorGetsTheDefaultReasonAndItsDomainAndCode)
{
    // The curly quotes are outside ASCII, so the message comparison below also shows that such
    // characters survive the conversion.
    const MarkdownPlatformError fileError(u"QFileDevice"_s, 260,
                                          u"The file \u201cpage.dat\u201d couldn't be opened."_s);
    const auto error = makeRenderError(std::make_exception_ptr(fileError), Reason::unknown);
    EXPECT_EQ(error.reason(), Reason::unknown);
    EXPECT_EQ(error.message(), fileError.description());
    EXPECT_EQ(error.underlyingCode(), u"QFileDevice:260"_s);

    // The sign of the code is kept, so the domain and -105 join to a colon followed directly by
    // the minus.
    const MarkdownPlatformError negative(u"WebEngineConnection"_s, -105, u"Host not found"_s);
    EXPECT_EQ(makeRenderError(negative, Reason::webViewLoadFailed).underlyingCode(), u"WebEngineConnection:-105"_s);
}

TEST(MakeRenderErrorTests, otherExceptionsAreNamedAfterTheirType)
{
    // A standard exception brings its text through what(), while its fully qualified type name
    // followed by ":1" becomes the underlying code. The reason is simply the default passed in.
    const auto error = makeRenderError(std::runtime_error("disk on fire"), Reason::renderFailed);
    EXPECT_EQ(error.reason(), Reason::renderFailed);
    EXPECT_EQ(error.message(), u"disk on fire"_s);
    EXPECT_EQ(error.underlyingCode(), u"std::runtime_error:1"_s);
}

TEST(MakeRenderErrorTests, nonStandardThrowsStillBecomeRenderErrors)
{
    // The object has no standard base to pass by, so it travels as an exception_ptr.
    const auto error = makeRenderError(std::make_exception_ptr(NotAnException{}), Reason::unknown);
    EXPECT_EQ(error.reason(), Reason::unknown);
    EXPECT_EQ(error.underlyingCode(), u"(anonymous namespace)::NotAnException:1"_s);
    // With no text to take over, the message is a stock sentence built around the same type name
    // and number. Its apostrophe is U+2019, so a plain ASCII one would not match.
    EXPECT_EQ(error.message(),
              u"The operation couldn\u2019t be completed. ((anonymous namespace)::NotAnException error 1.)"_s);
}

TEST(RenderActionTests, factoriesBuildTheirCaseWithItsPayload)
{
    using Kind = MarkdownRenderAction::Kind;
    const MarkdownRenderError copyError(Reason::copyFailed, u"Markdown render error."_s, std::nullopt);
    const QJsonObject payload{{u"n"_s, 1}};

    const auto link = MarkdownRenderAction::linkTapped(QUrl(u"https://example.org/a"_s));
    // The kind is asserted before the payload is read, here and below: as<T>() gives null for
    // another case, and the next lines dereference it unchecked.
    ASSERT_EQ(link.kind(), Kind::linkTapped);
    EXPECT_EQ(link.as<MarkdownRenderAction::LinkTapped>()->url, QUrl(u"https://example.org/a"_s));
    // Asking for a different case yields null, even for one whose payload is also a link.
    EXPECT_EQ(link.as<MarkdownRenderAction::DidOpenLink>(), nullptr);

    const auto copied = MarkdownRenderAction::codeCopied(u"x = 1"_s, u"python"_s);
    ASSERT_EQ(copied.kind(), Kind::codeCopied);
    EXPECT_EQ(copied.as<MarkdownRenderAction::CodeCopied>()->text, u"x = 1"_s);
    EXPECT_EQ(copied.as<MarkdownRenderAction::CodeCopied>()->language, u"python"_s);

    // A code block without a language keeps the language absent, which is distinct from an empty
    // string.
    const auto failed = MarkdownRenderAction::codeCopyFailed(u"x"_s, std::nullopt, copyError);
    ASSERT_EQ(failed.kind(), Kind::codeCopyFailed);
    EXPECT_FALSE(failed.as<MarkdownRenderAction::CodeCopyFailed>()->language.has_value());
    EXPECT_EQ(failed.as<MarkdownRenderAction::CodeCopyFailed>()->error, copyError);

    const auto image = MarkdownRenderAction::imageTapped(std::nullopt);
    ASSERT_EQ(image.kind(), Kind::imageTapped);
    EXPECT_FALSE(image.as<MarkdownRenderAction::ImageTapped>()->url.has_value());

    const auto task = MarkdownRenderAction::taskToggled(true, u"Buy milk"_s);
    ASSERT_EQ(task.kind(), Kind::taskToggled);
    EXPECT_TRUE(task.as<MarkdownRenderAction::TaskToggled>()->isChecked);
    EXPECT_EQ(task.as<MarkdownRenderAction::TaskToggled>()->text, u"Buy milk"_s);

    // An empty action and an absent value are kept apart: the action is a string of length zero,
    // the value an optional that holds nothing.
    const auto extension = MarkdownRenderAction::extensionTapped(u"mention"_s, u""_s, std::nullopt);
    ASSERT_EQ(extension.kind(), Kind::extensionTapped);
    EXPECT_EQ(extension.as<MarkdownRenderAction::ExtensionTapped>()->name, u"mention"_s);
    EXPECT_TRUE(extension.as<MarkdownRenderAction::ExtensionTapped>()->action.isEmpty());
    EXPECT_FALSE(extension.as<MarkdownRenderAction::ExtensionTapped>()->value.has_value());

    const auto custom = MarkdownRenderAction::custom(u"CopyMarkdownText"_s, payload);
    ASSERT_EQ(custom.kind(), Kind::custom);
    EXPECT_EQ(custom.as<MarkdownRenderAction::Custom>()->payload, payload);

    EXPECT_EQ(MarkdownRenderAction::didOpenLink(QUrl(u"http://a.b"_s)).kind(), Kind::didOpenLink);
    EXPECT_EQ(MarkdownRenderAction::didPresentImage(QUrl(u"data:image/png;base64,AA"_s)).kind(), Kind::didPresentImage);

    // The blocked link is kept as text, not as a QUrl, which would lower-case the scheme; the host
    // sees "FILE" as it was written.
    const auto blocked = MarkdownRenderAction::linkBlocked(u"FILE:///etc/passwd"_s, u"FILE"_s);
    ASSERT_EQ(blocked.kind(), Kind::linkBlocked);
    EXPECT_EQ(blocked.as<MarkdownRenderAction::LinkBlocked>()->url, u"FILE:///etc/passwd"_s);
    EXPECT_EQ(blocked.as<MarkdownRenderAction::LinkBlocked>()->scheme, u"FILE"_s);

    const auto reasoning = MarkdownRenderAction::reasoningToggled(false);
    ASSERT_EQ(reasoning.kind(), Kind::reasoningToggled);
    EXPECT_FALSE(reasoning.as<MarkdownRenderAction::ReasoningToggled>()->isExpanded);
}

TEST(RenderEventTests, factoriesBuildTheirCaseWithItsPayload)
{
    using Kind = MarkdownRenderEvent::Kind;

    // A negative height passes through unchanged, so the factory neither clamps nor rejects it.
    const auto rendered = MarkdownRenderEvent::rendered(-5);
    ASSERT_EQ(rendered.kind(), Kind::rendered);
    EXPECT_EQ(rendered.as<MarkdownRenderEvent::Rendered>()->height, -5);
    EXPECT_EQ(rendered.as<MarkdownRenderEvent::HeightChanged>(), nullptr);

    const auto height = MarkdownRenderEvent::heightChanged(640.5);
    ASSERT_EQ(height.kind(), Kind::heightChanged);
    // Exact equality is fine for this double, since 640.5 has an exact binary form.
    EXPECT_EQ(height.as<MarkdownRenderEvent::HeightChanged>()->height, 640.5);

    // An action event wraps a whole action, so its kind is read in two steps: first the event's,
    // then that of the action inside.
    const auto action = MarkdownRenderEvent::action(MarkdownRenderAction::didOpenLink(QUrl(u"https://a.b"_s)));
    ASSERT_EQ(action.kind(), Kind::action);
    EXPECT_EQ(action.as<MarkdownRenderEvent::Action>()->action.kind(), MarkdownRenderAction::Kind::didOpenLink);

    const auto error = MarkdownRenderEvent::error(MarkdownRenderError::webContentTermination());
    ASSERT_EQ(error.kind(), Kind::error);
    EXPECT_EQ(error.as<MarkdownRenderEvent::Error>()->error.reason(), Reason::webContentProcessTerminated);

    EXPECT_EQ(MarkdownRenderEvent::ready().kind(), Kind::ready);
}
