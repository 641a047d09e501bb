/*
 * Creates the web view and applies the options that belong to the widget and not to the page's
 * configuration. The background is resolved for light or dark, taken from the colour scheme or,
 * when that is automatic, from the palette's window colour.
 */
#include "MarkdownWebViewFactory.h"

#include <Scrivlet/web/MarkdownWebPage.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QPalette>
#include <QWidget>

namespace Scrivlet {

namespace {

MarkdownColor::Appearance appearanceFor(MarkdownRenderOptions::ColorScheme scheme, const QWidget *widget)
{
    switch (scheme) {
    case MarkdownRenderOptions::ColorScheme::light:
        return MarkdownColor::Appearance::light;
    case MarkdownRenderOptions::ColorScheme::dark:
        return MarkdownColor::Appearance::dark;
    case MarkdownRenderOptions::ColorScheme::automatic:
        break;
    }
    // Without a widget the application's default palette decides.
    const QColor window = widget ? widget->palette().color(QPalette::Window) : QPalette().color(QPalette::Window);
    // Lightness runs from 0 to 255: #202020 has 32 and counts as dark, 128 already as light.
    return window.lightness() < 128 ? MarkdownColor::Appearance::dark : MarkdownColor::Appearance::light;
}

} // namespace

MarkdownWebView *MarkdownWebViewFactory::make(const MarkdownRenderOptions &options, MarkdownRenderPackages packages,
                                              QWidget *parent)
{
    auto *view = new MarkdownWebView(std::move(packages), options.fonts, options.markdown.diagrams, parent);
    view->setScrollEnabled(options.isScrollEnabled);
    const QColor &background = options.backgroundColor.resolved(appearanceFor(options.colorScheme, parent));
    const auto components = MarkdownColor::srgbComponents(background);
    // The fourth component is alpha; a fully transparent colour leaves the page's background
    // untouched.
    if (components && (*components)[3] > 0)
        view->page()->setBackgroundColor(background);
    return view;
}

} // namespace Scrivlet
