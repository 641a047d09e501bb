#include <PellarKit/client/APIError.h>
#include <PellarKit/client/CancellationError.h>
#include <PellarKit/client/DecodingError.h>
#include <PellarKit/client/ErrorText.h>
#include <PellarKit/localization/Format.h>
#include <PellarKit/localization/L10n.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using PellarKit::APIError;
using PellarKit::AppLanguage;
using PellarKit::JSONValue;
using PellarKit::L;
using PellarKit::L10n::Override;
namespace ErrorText = PellarKit::ErrorText;
namespace Format = PellarKit::Format;

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

JSONValue::Object issues(std::initializer_list<JSONValue> list)
{
    return {{u("issues"), JSONValue(JSONValue::Array(list))}};
}

JSONValue issue(const char *code)
{
    return JSONValue(JSONValue::Object{{u("code"), JSONValue(code)}, {u("path"), JSONValue("name")}});
}

struct KeyCase {
    const char *name;
    APIError error;
    const char *key;
};

// Every code and status the texts know, with the key whose text it shows.
const std::vector<KeyCase> &keyCases()
{
    static const std::vector<KeyCase> cases = {
        {"offline", APIError::offline(), "error.network"},
        {"timedOut", APIError::timedOut(), "error.network"},
        {"network", APIError(0, u("NETWORK")), "error.network"},
        {"timedOutCode", APIError(0, u("TIMED_OUT")), "error.network"},
        {"invalidOtp", APIError(400, u("INVALID_OTP")), "error.invalid_otp"},
        {"otpExpired", APIError(400, u("OTP_EXPIRED")), "error.otp_expired"},
        {"tooManyAttempts", APIError(429, u("TOO_MANY_ATTEMPTS")), "error.too_many"},
        {"invalidEmail", APIError(400, u("INVALID_EMAIL")), "error.invalid_email"},
        {"notFound", APIError(404, u("NOTES_NOT_FOUND")), "error.not_found"},
        {"codeWinsOverStatus", APIError(401, u("NOTES_NOT_FOUND")), "error.not_found"},
        {"fileType", APIError(415, u("MEDIA_TYPE_NOT_ALLOWED")), "error.file_type"},
        {"imageRejectedWithoutRule", APIError(422, u("MEDIA_IMAGE_REJECTED")), "error.image_not_image"},
        {"imageRejectedRuleNotText", APIError(422, u("MEDIA_IMAGE_REJECTED"), {}, {{u("rule"), JSONValue(7)}}),
         "error.image_not_image"},
        {"imageRejectedKnownRule", APIError(422, u("MEDIA_IMAGE_REJECTED"), {}, {{u("rule"), JSONValue("not_image")}}),
         "error.image_not_image"},
        {"mediaNotConfigured", APIError(503, u("MEDIA_NOT_CONFIGURED")), "error.uploads_off"},
        {"mediaStorageUnavailable", APIError(503, u("MEDIA_STORAGE_UNAVAILABLE")), "error.uploads_off"},
        {"mediaQuotaExceeded", APIError(403, u("MEDIA_QUOTA_EXCEEDED")), "error.uploads_off"},
        {"mediaImageUnavailable", APIError(503, u("MEDIA_IMAGE_UNAVAILABLE")), "error.uploads_off"},
        {"unavailable", APIError(503, u("NOTES_UNAVAILABLE")), "error.unavailable"},
        {"titleTaken", APIError(409, u("NOTES_TITLE_TAKEN")), "error.title_taken"},
        {"folderNotEmpty", APIError(409, u("NOTES_FOLDER_NOT_EMPTY")), "error.folder_not_empty"},
        {"renameLimitWithoutDate", APIError(429, u("NOTES_AUTHOR_RENAME_LIMIT")), "error.author_rename.no_date"},
        {"renameLimitDateNotANumber",
         APIError(429, u("NOTES_AUTHOR_RENAME_LIMIT"), {}, {{u("can_rename_at"), JSONValue("tomorrow")}}),
         "error.author_rename.no_date"},
        {"nameRejected", APIError(422, u("NOTES_AUTHOR_NAME_REJECTED")), "error.author_name_rejected"},
        {"authorBanned", APIError(403, u("NOTES_AUTHOR_BANNED")), "error.author_banned"},
        {"publicationRemoved", APIError(410, u("NOTES_PUBLICATION_REMOVED")), "error.publication_removed"},
        {"notPublishable", APIError(422, u("NOTES_NOT_PUBLISHABLE")), "error.not_publishable"},
        {"classificationRequired", APIError(422, u("NOTES_CLASSIFICATION_REQUIRED")), "publish.topics.required"},
        {"publishingOff", APIError(503, u("NOTES_PUBLISHING_NOT_CONFIGURED")), "error.publishing_off"},
        {"issueTaken", APIError(422, u("VALIDATION_ERROR"), {}, issues({issue("taken")})), "error.taken"},
        {"issueTooDeep", APIError(422, u("VALIDATION_ERROR"), {}, issues({issue("too_deep")})), "error.too_deep"},
        {"issueCycle", APIError(422, u("VALIDATION_ERROR"), {}, issues({issue("cycle")})), "error.cycle"},
        {"firstIssueDecides", APIError(422, u("VALIDATION_ERROR"), {}, issues({issue("cycle"), issue("taken")})),
         "error.cycle"},
        {"issueLanguage", APIError(422, u("VALIDATION_ERROR"), {}, issues({issue("language_mismatch")})),
         "error.language_mismatch"},
        {"issueTemplateHeader", APIError(422, u("VALIDATION_ERROR"), {}, issues({issue("template_header")})),
         "error.template_header"},
        {"issueTemplateType", APIError(422, u("VALIDATION_ERROR"), {}, issues({issue("template_type")})),
         "error.template_type"},
        {"issueTemplateEmpty", APIError(422, u("VALIDATION_ERROR"), {}, issues({issue("template_empty")})),
         "error.template_empty"},
        {"issueTemplateName", APIError(422, u("VALIDATION_ERROR"), {}, issues({issue("template_name")})),
         "error.template_name"},
        {"issueTemplateTooBig", APIError(422, u("VALIDATION_ERROR"), {}, issues({issue("template_too_big")})),
         "error.template_too_big"},
        {"noIssuesFallsBackByStatus", APIError(422, u("VALIDATION_ERROR"), {}, issues({})), "error.generic"},
        {"noIssuesRateLimited", APIError(429, u("VALIDATION_ERROR")), "error.rate"},
        {"unlistedIssueFallsBack", APIError(401, u("VALIDATION_ERROR"), {}, issues({issue("required")})),
         "error.session"},
        {"firstIssueWithoutCode",
         APIError(422, u("VALIDATION_ERROR"), {}, issues({JSONValue(JSONValue::Object{}), issue("cycle")})),
         "error.generic"},
        {"status429", APIError(429, u("SOMETHING_NEW")), "error.rate"},
        {"status429WithRetryAfter",
         APIError(429, u("AUTH_RATE_LIMITED"), {}, {{u("retry_after_seconds"), JSONValue(30)}}), "error.rate"},
        {"status401", APIError(401, u("HTTP_401")), "error.session"},
        {"authRateLimitedAnyStatus", APIError(400, u("AUTH_RATE_LIMITED")), "error.rate"},
        {"status500", APIError(500, u("SOMETHING_NEW")), "error.generic"},
        {"codesAreCaseSensitive", APIError(400, u("network")), "error.generic"},
        {"badUrl", APIError(0, u("BAD_URL"), u("/v1/x")), "error.generic"},
        {"conflict", APIError(409, u("NOTES_REVISION_CONFLICT")), "error.generic"},
    };
    return cases;
}

TEST(ErrorText, of_picksTheKeyOfEveryCodeAndStatus)
{
    Override scope(AppLanguage::en);
    for (const auto &c : keyCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorText::of(c.error), L(c.key));
        EXPECT_EQ(ErrorText::of(std::make_exception_ptr(c.error)), L(c.key));
    }
}

TEST(ErrorText, of_givesAFinishedSentenceInEveryLanguage)
{
    for (const auto language : AppLanguage::allCases()) {
        Override scope(language);
        for (const auto &c : keyCases()) {
            SCOPED_TRACE(language.rawValue().toStdString() + " " + c.name);
            const QString text = ErrorText::of(c.error);
            EXPECT_NE(text, u(c.key));
            EXPECT_FALSE(text.contains(QLatin1Char('{'))) << text.toStdString();
        }
    }
}

TEST(ErrorText, of_readsEnglishSentences)
{
    Override scope(AppLanguage::en);
    const struct {
        APIError error;
        const char *expected;
    } cases[] = {
        {APIError::offline(), "Can’t reach the server. Check your connection and try again."},
        {APIError(401, u("HTTP_401")), "Your session has ended. Please sign in again."},
        {APIError(429, u("AUTH_RATE_LIMITED"), {}, {{u("retry_after_seconds"), JSONValue(30)}}),
         "Too many requests. Please wait a moment and try again."},
        {APIError(400, u("INVALID_OTP")), "That code isn’t right. Check it and try again."},
        {APIError(500, u("X")), "Something went wrong. Please try again."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error.code().toStdString());
        EXPECT_EQ(ErrorText::of(c.error), u(c.expected));
    }
}

TEST(ErrorText, of_anythingButAServiceErrorIsGeneric)
{
    Override scope(AppLanguage::en);
    const QString generic = L("error.generic");
    EXPECT_EQ(ErrorText::of(PellarKit::DecodingError(u("missing key \"id\""))), generic);
    EXPECT_EQ(ErrorText::of(PellarKit::CancellationError()), generic);
    EXPECT_EQ(ErrorText::of(std::runtime_error("boom")), generic);
    EXPECT_EQ(ErrorText::of(std::make_exception_ptr(PellarKit::DecodingError(u("x")))), generic);
    EXPECT_EQ(ErrorText::of(std::make_exception_ptr(42)), generic);
    EXPECT_EQ(ErrorText::of(std::exception_ptr()), generic);
}

TEST(ErrorText, of_neverShowsTheServiceMessage)
{
    Override scope(AppLanguage::en);
    const APIError error(500, u("SOMETHING_NEW"), u("Bearer sk-live-123 leaked"));
    EXPECT_FALSE(ErrorText::of(error).contains(u("sk-live-123")));
}

TEST(ErrorText, of_mediaTooLargeNamesTheLimitOfItsKind)
{
    Override scope(AppLanguage::en);
    const QString image = u("This image is too large. The limit is 100 MB.");
    const QString file = u("This file is too large. The limit is 25 MB.");
    const auto tooLarge
        = [](JSONValue::Object details) { return APIError(413, u("MEDIA_TOO_LARGE"), {}, std::move(details)); };
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char *name;
        APIError error;
        QString expected;
    } cases[] = {
        {"imageLimit", tooLarge({{u("max_object_bytes"), JSONValue(100000000)}}), image},
        {"imageLimitAsFloat", tooLarge({{u("max_object_bytes"), JSONValue::fromDouble(100000000.75)}}), image},
        {"fileLimit", tooLarge({{u("max_object_bytes"), JSONValue(26214400)}}), file},
        {"otherLimit", tooLarge({{u("max_object_bytes"), JSONValue(104857600)}}), file},
        {"limitAsText", tooLarge({{u("max_object_bytes"), JSONValue("100000000")}}), file},
        {"limitNotFinite", tooLarge({{u("max_object_bytes"), JSONValue::fromDouble(infinity)}}), file},
        {"limitNaN", tooLarge({{u("max_object_bytes"), JSONValue::fromDouble(std::nan(""))}}), file},
        {"limitHuge", tooLarge({{u("max_object_bytes"), JSONValue::fromDouble(1e300)}}), file},
        {"noDetails", tooLarge({}), file},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorText::of(c.error), c.expected);
    }
}

TEST(ErrorText, of_renameLimitNamesTheDateWhenGiven)
{
    Override scope(AppLanguage::en);
    constexpr std::int64_t at = 1700000000;
    const QString expected = L("error.author_rename", {{"date", Format::date(at)}});
    const auto limited = [](JSONValue value) {
        return APIError(429, u("NOTES_AUTHOR_RENAME_LIMIT"), {}, {{u("can_rename_at"), std::move(value)}});
    };
    EXPECT_EQ(ErrorText::of(limited(JSONValue(at))), expected);
    EXPECT_EQ(ErrorText::of(limited(JSONValue::fromDouble(1700000000.9))), expected);
    EXPECT_TRUE(expected.startsWith(u("You can change your author name again on ")));
    EXPECT_TRUE(expected.contains(u("2023")));

    const QString undated = u("You can’t change your author name again just yet.");
    EXPECT_EQ(ErrorText::of(limited(JSONValue())), undated);
    EXPECT_EQ(ErrorText::of(limited(JSONValue::fromDouble(std::numeric_limits<double>::infinity()))), undated);
}

TEST(ErrorText, of_unknownImageRuleReadsAsTheFixedRejection)
{
    const auto rejected = [](const char *rule) {
        return APIError(422, u("MEDIA_IMAGE_REJECTED"), {}, {{u("rule"), JSONValue(rule)}});
    };
    for (const auto language : AppLanguage::allCases()) {
        Override scope(language);
        SCOPED_TRACE(language.rawValue().toStdString());
        const QString fixed = L("error.image_rejected");
        EXPECT_NE(fixed, u("error.image_rejected"));
        EXPECT_EQ(ErrorText::of(rejected("a_rule_from_next_year")), fixed);
        EXPECT_EQ(ErrorText::of(rejected("")), fixed);
        EXPECT_EQ(ErrorText::of(rejected("not_image.one")), fixed);
        // A rule that lands on a text needing a limit must not show "{limit}".
        EXPECT_EQ(ErrorText::of(rejected("too_big")), fixed);
        EXPECT_EQ(ErrorText::of(rejected("not_image")), L("error.image_not_image"));
    }
}

TEST(ErrorText, of_followsTheInterfaceLanguage)
{
    Override scope(AppLanguage::de);
    EXPECT_EQ(ErrorText::of(APIError(401, u("HTTP_401"))),
              u("Ihre Sitzung ist abgelaufen. Bitte melden Sie sich erneut an."));
    EXPECT_EQ(ErrorText::of(APIError(413, u("MEDIA_TOO_LARGE"))),
              u("Die Datei ist zu groß. Erlaubt sind höchstens 25 MB."));
}

TEST(ErrorText, tooBig_acceptsExactlyTheLimit)
{
    Override scope(AppLanguage::en);
    const QString image = u("This image is too large. The limit is 100 MB.");
    const QString file = u("This file is too large. The limit is 25 MB.");
    const struct {
        std::int64_t bytes;
        const char *contentType;
        std::optional<QString> expected;
    } cases[] = {
        {0, "application/pdf", std::nullopt},      {26214400, "application/pdf", std::nullopt},
        {26214401, "application/pdf", file},       {26214401, "", file},
        {100000001, "text/plain", file},           {30000000, "image/png", std::nullopt},
        {100000000, "image/jpeg", std::nullopt},   {100000001, "image/jpeg", image},
        {100000001, "Image/jpeg", file},           {30000000, "IMAGE/PNG", file},
        {30000000, "application/image/png", file},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " " + c.contentType);
        EXPECT_EQ(ErrorText::tooBig(c.bytes, u(c.contentType)), c.expected);
    }
    EXPECT_EQ(ErrorText::attachmentMaxBytes, 26214400);
    EXPECT_EQ(ErrorText::imageMaxBytes, 100000000);
}

TEST(ErrorText, tooBig_inJapaneseAndChinese)
{
    {
        Override scope(AppLanguage::ja);
        EXPECT_EQ(ErrorText::tooBig(26214401, u("application/zip")), u("ファイルが大きすぎます。上限は 25 MB です。"));
    }
    {
        Override scope(AppLanguage::zhHant);
        EXPECT_EQ(ErrorText::tooBig(100000001, u("image/gif")), u("圖片過大，上限為 100 MB。"));
    }
}

} // namespace
