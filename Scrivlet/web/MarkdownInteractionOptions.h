#pragma once

#include "MarkdownInteractionPolicy.h"

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUrl>

namespace Scrivlet {

// How the rendered document answers clicks on links and images, and whether
// code blocks offer a copy button. A plain value inside the render options.
struct MarkdownInteractionOptions final {
    // The schemes are stored in lower case, so "HTTPS" and "https" are one
    // entry.
    explicit MarkdownInteractionOptions(MarkdownInteractionPolicy links, MarkdownInteractionPolicy images,
                                        const QSet<QString> &allowedLinkSchemes, bool allowsCodeCopy);

    // Both built once and shared: links and images automatic, or both
    // handled by the host; http, https and mailto links; code copy on.
    static const MarkdownInteractionOptions &automatic();
    static const MarkdownInteractionOptions &manual();

    // What the page itself is told: "links", "images" (the policies' raw
    // values) and "codeCopy". The scheme set stays on this side.
    QJsonObject webViewConfig() const;

    // The URL has a scheme and its lower-case form is in allowedLinkSchemes.
    // Entries assigned to the field directly are compared as stored, so one
    // with capitals never matches.
    bool allowsLinkScheme(const QUrl &url) const;

    bool operator==(const MarkdownInteractionOptions &other) const = default;

    MarkdownInteractionPolicy links;
    MarkdownInteractionPolicy images;
    QSet<QString> allowedLinkSchemes;
    bool allowsCodeCopy;
};

} // namespace Scrivlet
