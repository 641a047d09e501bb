#pragma once

#include "ImageSize.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// Pure text functions on note and article Markdown; any thread may call them.
namespace PellarKit::NoteText {

// The Markdown to show: without a first-level heading at the very start when
// that heading line begins with the title (both compared lower-cased,
// NFC-normalised and stripped of spaces, punctuation and symbols), then with
// bare web addresses made into links. A title that reduces to nothing removes
// nothing; no title only links addresses.
QString body(const QString &content, const std::optional<QString> &title);

// Wraps bare http(s) addresses in "<" and ">" so that every renderer links
// them. Code (backtick and tilde fences, indented blocks, inline spans), HTML
// tags, autolinks, and the text and target of links and link reference
// definitions are left exactly as written. Trailing ".,;:!?'*" stay outside.
QString linkURLs(const QString &text);

// Resolves the platform's internal links "[text](pellar:ID)" and
// "![text](pellar:ID)" outside code against (id, url) pairs; the first pair
// of an id wins. A known id gets its address, small images ask for
// "size=small"; an unknown id, or one whose address is not a safe http(s)
// address, keeps only its text.
QString withAttachmentURLs(const QString &text, const std::vector<std::pair<QString, QString>> &urls,
                           ImageSize imageSize);

// The form of an address that may stand between "<" and ">" as a Markdown
// link destination: http or https only, with white space, controls,
// non-ASCII, brackets of the link syntax, quotes and stray "%" percent-encoded.
// Absent for any other scheme or an address without a host.
std::optional<QString> markdownDestination(const QString &url);

} // namespace PellarKit::NoteText
