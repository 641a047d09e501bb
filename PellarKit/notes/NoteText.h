#pragma once

#include "ArtifactKind.h"
#include "Attachment.h"
#include "BuiltinTemplate.h"
#include "ExportNames.h"
#include "ImageSize.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Pure text functions on note and article Markdown; any thread may call them.
namespace PellarKit::NoteText {

// The Markdown to show: without a first-level heading at the very start when
// that heading line begins with the title (both compared lower-cased,
// NFC-normalised and stripped of spaces, punctuation and symbols), then with
// bare web addresses made into links. A title that reduces to nothing (empty,
// or only punctuation) removes any such heading; no title only links
// addresses.
QString body(const QString &content, const std::optional<QString> &title);

// Wraps bare http(s) addresses in "<" and ">" so that every renderer links
// them. Code (backtick and tilde fences, indented blocks, inline spans), HTML
// tags, autolinks, and the text and target of links and link reference
// definitions are left exactly as written. Trailing ".,;:!?'*" stay outside.
QString linkURLs(const QString &text);

// Resolves the platform's internal links "[text](pellar:ID)" and
// "![text](pellar:ID)" outside code against (id, url) pairs; the first pair
// of an id wins. A known id gets its address, small images ask for
// "size=small"; an unknown id, or one whose address has a scheme other than
// http(s), keeps only its text. A relative address is kept as given (the
// page's link policy decides what it opens).
QString withAttachmentURLs(const QString &text, const std::vector<std::pair<QString, QString>> &urls,
                           ImageSize imageSize);

// The form of an address that may stand between "<" and ">" as a Markdown
// link destination: http or https only, with white space, controls,
// non-ASCII, brackets of the link syntax, quotes and stray "%" percent-encoded.
// Absent for any other scheme or an address without a host.
std::optional<QString> markdownDestination(const QString &url);

// As markdownDestination, and a relative address (one without a scheme)
// encoded the same way, so that it stays relative in the page.
std::optional<QString> attachmentDestination(const QString &url);

// Display text of a note: internal links outside code get the download
// address of their attachment (the first attachment of a repeated id is the
// one), links to ids without one keep only their text, and with
// dropStandaloneFiles a line holding nothing but a link to a non-image file
// goes away with its line feed.
QString withAttachments(const QString &text, const std::vector<Attachment> &attachments, bool dropStandaloneFiles,
                        ImageSize imageSize);

// The ids of "pellar:" targets anywhere in the text, code included, each once
// in order of first appearance.
QStringList referencedIDs(const QString &text);

struct ExportedFile final {
    QString path; // relative to the root of the export
    QString url; // where to download it from
    friend bool operator==(const ExportedFile &, const ExportedFile &) = default;
};

struct ExportedNote final {
    QString content;
    std::vector<ExportedFile> files; // in attachment order
    friend bool operator==(const ExportedNote &, const ExportedNote &) = default;
};

// A note's content for a file export at `path` (relative to the export's
// root, normally ending in ".md"): every attachment gets a file in a folder
// "<name> files" beside the note and the internal links point there. Pass the
// export's `names`, so that no attachment takes a path a note or another
// attachment of the same export already has; without it, names are unique
// within this note only. Attachments whose id appeared earlier are left out.
ExportedNote exportedAttachments(const QString &path, const QString &content,
                                 const std::vector<Attachment> &attachments, ExportNames *names = nullptr);

// ---- templates ------------------------------------------------------------

// The largest template text and the largest note content, in UTF-8 bytes.
inline constexpr int templateMaxBytes = 8192;
inline constexpr int contentMaxBytes = 524288;

struct Template final {
    std::optional<ArtifactKind> type; // absent: no kind or one no template may have
    std::optional<QString> folder; // folder names joined by "/"
    QString body; // the text after the front matter, or the whole text
    friend bool operator==(const Template &, const Template &) = default;
};

// Reads the front matter at the start of a note ("---" lines around
// "key: value" lines). Keys and kind names are understood in every interface
// language; the last "type" and "folder" lines decide.
Template readTemplate(const QString &text);

// Whether a kind (its raw value, exactly) may become a template.
bool canBecomeTemplate(const QString &type);

// The name without any white space, at most 40 user-perceived characters.
QString templateName(const QString &name);

struct TemplateText final {
    QString text;
    bool trimmed = false; // cut to the note's headings to fit the limit
    friend bool operator==(const TemplateText &, const TemplateText &) = default;
};

// A template text for a note of kind `type`: front matter, then the content,
// or a skeleton of its headings when the whole would pass templateMaxBytes.
// Absent when a line break in `type` or `folderPath` would add lines to the
// front matter, or when not even an empty skeleton fits the limit.
std::optional<TemplateText> templateFrom(const QString &type, const QString &content,
                                         const std::optional<QString> &folderPath);

// A template text for one of the service's built-in templates: front matter
// with its kind, a blank line, its body. Absent when a line break in the
// kind would add lines to the front matter.
std::optional<QString> templateFromBuiltin(const BuiltinTemplate &builtin);

// A four-digit passcode from the system's secure random source, leading
// zeros kept.
QString randomPasscode();

// The e-mail addresses in free text (separated by white space, commas,
// semicolons, full-width ones and the ideographic comma), lower-cased and
// NFC-normalised, each once in order of first appearance. No other check.
QStringList parseEmails(const QString &text);

// ---- titles ---------------------------------------------------------------

// A title taken from a note's Markdown: the first line that is no fence,
// rule, table row or image, without heading, list or quotation marker and
// emphasis, at most 80 user-perceived characters ("…" ends a cut one). Empty
// when no line qualifies.
QString title(const QString &content);

} // namespace PellarKit::NoteText
