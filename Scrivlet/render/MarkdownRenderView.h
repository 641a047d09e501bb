#pragma once

#include "MarkdownRenderViewController.h"
#include <Scrivlet/options/MarkdownRenderOptions.h>

#include <QString>
#include <QWidget>

#include <optional>

namespace Scrivlet {

// A Markdown document as a widget whose text the host sets as it changes:
// a text that only extends the previous one is sent as an appended chunk,
// anything else as a full render. Prefixes are compared in user-perceived
// characters (grapheme clusters, NFC), so a chunk never splits a character
// and a text whose last character merely gains a combining mark is rendered
// anew. The options are those of the moment the view is made.
class MarkdownRenderView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownRenderView)

public:
    using EventHandler = MarkdownRenderViewController::EventHandler;

    explicit MarkdownRenderView(const QString &markdown, MarkdownRenderOptions options, EventHandler onEvent,
                                QWidget *parent = nullptr);
    // With the packaged page looked for in packages' folders.
    explicit MarkdownRenderView(const QString &markdown, MarkdownRenderOptions options, EventHandler onEvent,
                                MarkdownRenderPackages packages, QWidget *parent = nullptr);
    ~MarkdownRenderView() override;

    // The text last handed to the controller.
    const QString &markdown() const { return m_lastMarkdown; }
    void setMarkdown(const QString &markdown);
    void setOnEvent(EventHandler onEvent);

    MarkdownRenderViewController *controller() const { return m_controller; }

    // What follows previous in text when text begins with it, counted in
    // grapheme clusters compared after NFC; nothing otherwise, and nothing
    // for an empty previous text.
    static std::optional<QString> appendedText(const QString &previous, const QString &text);

private:
    MarkdownRenderViewController *m_controller;
    QString m_lastMarkdown;
};

} // namespace Scrivlet
