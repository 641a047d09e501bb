#include "ErrorText.h"

#include "APIError.h"

#include <PellarKit/localization/Format.h>
#include <PellarKit/localization/L10n.h>

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace PellarKit::ErrorText {

namespace {

// The service sizes images in decimal bytes, but people read the limit in
// the binary units Format::bytes shows, so the image text names 100 MiB.
constexpr std::int64_t imageLimitShown = 100LL * 1024 * 1024;

// A detail number as a whole integer: an integer as it is, a floating number
// by its integer part when it is finite and fits.
std::optional<std::int64_t> wholeNumber(const JSONValue &value)
{
    if (const auto integer = value.intValue())
        return integer;
    if (const auto number = value.doubleValue()) {
        const double whole = std::trunc(*number);
        constexpr double lowest = static_cast<double>(std::numeric_limits<std::int64_t>::min());
        constexpr double beyond = -lowest;
        if (std::isfinite(whole) && whole >= lowest && whole < beyond)
            return static_cast<std::int64_t>(whole);
    }
    return std::nullopt;
}

const JSONValue &detail(const APIError &error, const char *key)
{
    static const JSONValue none;
    const auto &details = error.details();
    const auto it = details.find(QString::fromLatin1(key));
    return it == details.end() ? none : it->second;
}

bool hasUnfilledPlaceholder(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral(R"(\{[A-Za-z0-9_]+\})"));
    return text.contains(placeholder);
}

// A key made from a service word names a text only when some table has it;
// an unknown word, or a word that lands on a text needing arguments the
// service did not send, reads as the fixed text instead of a dotted key or
// a raw "{placeholder}".
QString serviceKeyText(const QString &key, QString (*fallback)())
{
    if (!L10n::hasKey(key))
        return fallback();
    const QString text = L(key);
    return hasUnfilledPlaceholder(text) ? fallback() : text;
}

QString imageTooBigText() { return L("error.image_too_big", {{"limit", Format::bytes(imageLimitShown)}}); }

QString fileTooBigText() { return L("error.file_too_big", {{"limit", Format::bytes(attachmentMaxBytes)}}); }

QString imageRejectedText() { return L("error.image_rejected"); }

QString renameLimitText(const APIError &error)
{
    if (const auto at = wholeNumber(detail(error, "can_rename_at")))
        return L("error.author_rename", {{"date", Format::date(*at)}});
    // Without a date the sentence would end in a gap.
    return L("error.author_rename.no_date");
}

std::optional<QString> validationText(const APIError &error)
{
    const auto issue = error.firstIssueCode();
    if (!issue)
        return std::nullopt;
    if (*issue == QLatin1String("taken"))
        return L("error.taken");
    if (*issue == QLatin1String("too_deep"))
        return L("error.too_deep");
    if (*issue == QLatin1String("cycle"))
        return L("error.cycle");
    if (*issue == QLatin1String("language_mismatch"))
        return L("error.language_mismatch");
    if (*issue == QLatin1String("template_header"))
        return L("error.template_header");
    if (*issue == QLatin1String("template_type"))
        return L("error.template_type");
    if (*issue == QLatin1String("template_empty"))
        return L("error.template_empty");
    if (*issue == QLatin1String("template_name"))
        return L("error.template_name");
    if (*issue == QLatin1String("template_too_big"))
        return L("error.template_too_big");
    return std::nullopt;
}

std::optional<QString> codeText(const APIError &error)
{
    const QString &code = error.code();
    const auto is = [&code](const char *name) { return code == QLatin1String(name); };

    if (is("NETWORK") || is("TIMED_OUT"))
        return L("error.network");
    if (is("INVALID_OTP"))
        return L("error.invalid_otp");
    if (is("OTP_EXPIRED"))
        return L("error.otp_expired");
    if (is("TOO_MANY_ATTEMPTS"))
        return L("error.too_many");
    if (is("INVALID_EMAIL"))
        return L("error.invalid_email");
    if (is("NOTES_NOT_FOUND"))
        return L("error.not_found");
    if (is("MEDIA_TYPE_NOT_ALLOWED"))
        return L("error.file_type");
    if (is("MEDIA_TOO_LARGE")) {
        const bool imageLimit = wholeNumber(detail(error, "max_object_bytes")) == imageMaxBytes;
        return imageLimit ? imageTooBigText() : fileTooBigText();
    }
    if (is("MEDIA_IMAGE_REJECTED")) {
        const auto rule = detail(error, "rule").stringValue();
        if (!rule)
            return L("error.image_not_image");
        return serviceKeyText(QStringLiteral("error.image_") + *rule, imageRejectedText);
    }
    if (is("MEDIA_NOT_CONFIGURED") || is("MEDIA_STORAGE_UNAVAILABLE") || is("MEDIA_QUOTA_EXCEEDED")
        || is("MEDIA_IMAGE_UNAVAILABLE"))
        return L("error.uploads_off");
    if (is("NOTES_UNAVAILABLE"))
        return L("error.unavailable");
    if (is("NOTES_TITLE_TAKEN"))
        return L("error.title_taken");
    if (is("NOTES_FOLDER_NOT_EMPTY"))
        return L("error.folder_not_empty");
    if (is("NOTES_AUTHOR_RENAME_LIMIT"))
        return renameLimitText(error);
    if (is("NOTES_AUTHOR_NAME_REJECTED"))
        return L("error.author_name_rejected");
    if (is("NOTES_AUTHOR_BANNED"))
        return L("error.author_banned");
    if (is("NOTES_PUBLICATION_REMOVED"))
        return L("error.publication_removed");
    if (is("NOTES_NOT_PUBLISHABLE"))
        return L("error.not_publishable");
    if (is("NOTES_CLASSIFICATION_REQUIRED"))
        return L("publish.topics.required");
    if (is("NOTES_PUBLISHING_NOT_CONFIGURED"))
        return L("error.publishing_off");
    if (is("VALIDATION_ERROR"))
        return validationText(error);
    return std::nullopt;
}

std::optional<QString> apiErrorText(const APIError &error)
{
    if (auto text = codeText(error))
        return text;
    // Only now does the status count: a code the table knows wins over it,
    // so a 401 with NOTES_NOT_FOUND reads as not found.
    if (error.status() == 429)
        return L("error.rate");
    if (error.status() == 401)
        return L("error.session");
    if (error.code() == QLatin1String("AUTH_RATE_LIMITED"))
        return L("error.rate");
    return std::nullopt;
}

std::optional<QString> knownText(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const APIError *>(&error))
        return apiErrorText(*api);
    return std::nullopt;
}

} // namespace

QString of(const std::exception &error) { return knownText(error).value_or(L("error.generic")); }

QString of(std::exception_ptr error) { return known(error).value_or(L("error.generic")); }

std::optional<QString> known(std::exception_ptr error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return knownText(caught);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> tooBig(std::int64_t bytes, const QString &contentType)
{
    if (contentType.startsWith(QLatin1String("image/"), Qt::CaseSensitive))
        return bytes > imageMaxBytes ? std::optional(imageTooBigText()) : std::nullopt;
    return bytes > attachmentMaxBytes ? std::optional(fileTooBigText()) : std::nullopt;
}

} // namespace PellarKit::ErrorText
