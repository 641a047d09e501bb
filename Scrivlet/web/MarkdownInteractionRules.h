#pragma once

#include "MarkdownInteractionOptions.h"
#include <Scrivlet/core/MarkdownRenderAction.h>

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace Scrivlet {

// What a render view does with the page's link and image clicks and with the
// navigations its web view attempts. The page filters clicks too, but these
// rules never rely on that: they test the policy again.
class MarkdownInteractionRules final {
public:
    MarkdownInteractionRules() = delete;

    // http, https or data, in any letter case.
    static bool isPreviewableImageUrl(const QUrl &url);

    // A navigation to cancel and report, or nothing to let it proceed. Until
    // the page is ready everything proceeds (the page's own loads), as do
    // sub-frame navigations, navigations without a URL (an empty one) and
    // "about" pages; every other main-frame navigation is refused, so the
    // view never leaves the rendered document.
    static std::optional<MarkdownRenderAction::LinkBlocked> interceptedNavigation(bool isRendererReady,
                                                                                  bool isMainFrame, const QUrl &url);

    // The action to report for a "linkTap" payload ("href"), or nothing. Under
    // the automatic policy an allowed link is opened first, and reported as
    // opened only when the opener succeeded; a link it could not open is
    // reported as blocked.
    static std::optional<MarkdownRenderAction> linkTap(const MarkdownInteractionOptions &options,
                                                       const QJsonObject &payload);

    // The action to report for an "imageTap" payload ("src"), or nothing. A
    // didPresentImage action means: show the preview window for its URL,
    // then report it.
    static std::optional<MarkdownRenderAction> imageTap(const MarkdownInteractionOptions &options,
                                                        const QJsonObject &payload);

    // The scheme of a link as its text writes it (QUrl lower-cases it), or
    // empty when the text does not parse or names no scheme.
    static QString writtenScheme(const QString &href);
};

} // namespace Scrivlet
