#pragma once

#include "MarkdownRenderOptions.h"
#include <Scrivlet/packages/MarkdownRenderPackages.h>

class QWidget;

namespace Scrivlet {

class MarkdownWebView;

// The web view the document and chat controllers host, set up from the
// options: its fonts, whether it serves the diagram script, scrolling and
// the background under the page.
class MarkdownWebViewFactory final {
public:
    MarkdownWebViewFactory() = delete;

    static MarkdownWebView *make(const MarkdownRenderOptions &options, MarkdownRenderPackages packages,
                                 QWidget *parent);
};

} // namespace Scrivlet
