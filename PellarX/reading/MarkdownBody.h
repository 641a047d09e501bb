#pragma once

#include <PellarX/look/AppearanceColor.h>
#include <PellarX/look/ContentLanguage.h>
#include <PellarX/look/ReadingFont.h>

#include <Scrivlet/options/MarkdownRenderOptions.h>
#include <Scrivlet/packages/MarkdownRenderPackages.h>

#include <QString>
#include <QWidget>

namespace PellarX {

class ReadingSettings;
class RenderedMarkdown;

// An article's Markdown in the reader's typography: the stored reading font
// and size with the article's content language. A change of font, size or
// appearance throws the rendered page away and builds a new one (its height
// back at zero, the skeleton showing until the new page reports), which
// puts the block that was at the top of the view back there; a change of
// the text alone keeps the page and hands it the new text.
class MarkdownBody final : public QWidget {
    Q_OBJECT

public:
    explicit MarkdownBody(QString markdown, ContentLanguage language, QWidget *parent = nullptr,
                          ReadingSettings *settings = nullptr);
    explicit MarkdownBody(QString markdown, ContentLanguage language, Scrivlet::MarkdownRenderPackages packages,
                          QWidget *parent = nullptr, ReadingSettings *settings = nullptr);
    ~MarkdownBody() override;
    Q_DISABLE_COPY_MOVE(MarkdownBody)

    void setMarkdown(const QString &markdown);
    RenderedMarkdown &rendered() const { return *m_rendered; }
    // "classic-16.0-en" for the defaults and an English article.
    QString identity() const;

    // The article's render options: the reading theme of the font and
    // language, no raw HTML, no bare-address links, the reading size.
    static Scrivlet::MarkdownRenderOptions options(ReadingFont font, double size, ContentLanguage language,
                                                   Appearance appearance);
    // Documents that are not articles: the plain sans-serif document theme
    // at 15 pixels, no web fonts.
    static Scrivlet::MarkdownRenderOptions documentOptions(ContentLanguage language, Appearance appearance);
    static QString identity(ReadingFont font, double size, ContentLanguage language);
    // What names a ready render view's options: the identity, the
    // appearance and the interface language (the page's own texts).
    static QString readyKey(ReadingFont font, double size, ContentLanguage language, Appearance appearance);
    // Has ReadyRenderView make a view for an article in the interface's
    // script with the stored typography.
    static void prepareReadyView(ReadingSettings *settings = nullptr);
    // A size as the shortest decimal with at least one fraction digit.
    static QString sizeText(double size);

signals:
    // A new page replaced the old one.
    void rebuilt();

private:
    explicit MarkdownBody(QString markdown, ContentLanguage language, Scrivlet::MarkdownRenderPackages packages,
                          bool sharesViews, QWidget *parent, ReadingSettings *settings);
    void rebuild();
    void syncIdentity();

    ReadingSettings &m_settings;
    Scrivlet::MarkdownRenderPackages m_packages;
    // Bodies on the standard packages share ready views.
    bool m_sharesViews;
    QString m_markdown;
    ContentLanguage m_language;
    QString m_identity;
    Appearance m_appearance;
    RenderedMarkdown *m_rendered = nullptr;
    // Counts changes of typography; a rebuild waits for the latest.
    quint64 m_change = 0;
};

} // namespace PellarX
