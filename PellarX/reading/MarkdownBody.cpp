/*
 * Shows an article's Markdown in a child page whose typography is fixed when it is made, so a
 * change of font, size or appearance means a new child. The settings and appearance signals lead
 * to syncIdentity, which compares the wanted identity with the one on screen, gets the reader's
 * place from the old page and then calls rebuild. The static functions build the render options
 * and the keys that name them. The same functions serve prepareReadyView, so a view prepared ahead
 * and a page built later agree on their key.
 */
#include "MarkdownBody.h"

#include "ReadyRenderView.h"
#include "RenderedMarkdown.h"

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/ReadingFonts.h>
#include <PellarX/look/ReadingSettings.h>
#include <PellarX/look/ReadingTheme.h>

#include <PellarKit/localization/L10n.h>
#include <Scrivlet/localization/MarkdownRenderLocalization.h>

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

namespace PellarX {

using PellarKit::L;
using Scrivlet::MarkdownRenderOptions;

namespace {

// How long a change of typography waits for the old page to say where the
// reader is.
constexpr std::chrono::milliseconds placeWait{500};

MarkdownRenderOptions baseOptions(Scrivlet::MarkdownTheme theme, double size, ContentLanguage language,
                                  Appearance appearance)
{
    // The page follows the reader's appearance, which comes from the desktop
    // portal rather than from the engine's own idea of the system colours.
    const auto scheme = appearance == Appearance::dark ? MarkdownRenderOptions::ColorScheme::dark
                                                       : MarkdownRenderOptions::ColorScheme::light;
    MarkdownRenderOptions options(scheme, std::move(theme), {}, false, Palette::pageBackground(), QMarginsF(0, 0, 0, 8),
                                  0, Scrivlet::MarkdownRenderLocalization::codeCopy(),
                                  Scrivlet::MarkdownRenderLocalization::codeCopied(),
                                  Scrivlet::MarkdownRenderLocalization::codeCopyFailed(), 0.08,
                                  MarkdownRenderOptions::MarkdownConfig(false, false, true, false, true, true, true),
                                  MarkdownRenderOptions::StreamingMode::incremental, size, false, 0.85, 1.6);
    // These texts and the language are fixed in the options when they are built, which is why the
    // interface language is part of readyKey.
    options.contentLanguage = language.rawValue();
    options.copyText = L("copy");
    options.copiedText = L("copied");
    options.diagramFailedText = L("diagram.failed");
    return options;
}

} // namespace

MarkdownBody::MarkdownBody(QString markdown, ContentLanguage language, QWidget *parent, ReadingSettings *settings)
    : MarkdownBody(std::move(markdown), language, Scrivlet::MarkdownRenderPackages::standard(), true, parent, settings)
{
}

MarkdownBody::MarkdownBody(QString markdown, ContentLanguage language, Scrivlet::MarkdownRenderPackages packages,
                           QWidget *parent, ReadingSettings *settings)
    : MarkdownBody(std::move(markdown), language, std::move(packages), false, parent, settings)
{
}

// The settings are held by reference and must outlive the body. The appearance is stored here
// because rebuild reads the member and does not ask the desktop.
MarkdownBody::MarkdownBody(QString markdown, ContentLanguage language, Scrivlet::MarkdownRenderPackages packages,
                           bool sharesViews, QWidget *parent, ReadingSettings *settings)
    : QWidget(parent)
    , m_settings(settings ? *settings : ReadingSettings::shared())
    , m_packages(std::move(packages))
    , m_sharesViews(sharesViews)
    , m_markdown(std::move(markdown))
    , m_language(language)
    , m_appearance(DesktopAppearance::shared().appearance())
{
    setObjectName(QStringLiteral("markdownBody"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&m_settings, &ReadingSettings::readingFontChanged, this, &MarkdownBody::syncIdentity);
    connect(&m_settings, &ReadingSettings::readingSizeChanged, this, &MarkdownBody::syncIdentity);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &MarkdownBody::syncIdentity);
    // Comes last, since rebuild adds the page to the layout made above. From here on m_rendered is
    // set, which setMarkdown and syncIdentity rely on.
    rebuild();
}

MarkdownBody::~MarkdownBody() = default;

QString MarkdownBody::sizeText(double size)
{
    QString text = QString::number(size, 'g', 17);
    // The shortest text that reads back as the same number.
    for (int digits = 1; digits <= 17; ++digits) {
        const QString shorter = QString::number(size, 'g', digits);
        if (shorter.toDouble() == size) {
            text = shorter;
            break;
        }
    }
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString MarkdownBody::identity(ReadingFont font, double size, ContentLanguage language)
{
    return font.rawValue() + QLatin1Char('-') + sizeText(size) + QLatin1Char('-') + language.rawValue();
}

QString MarkdownBody::identity() const { return m_identity; }

// Adds to the identity what else goes into the options, for example "classic-16.0-en-dark-"
// followed by the interface language. The identity itself leaves the appearance out, so
// syncIdentity has to compare that separately.
QString MarkdownBody::readyKey(ReadingFont font, double size, ContentLanguage language, Appearance appearance)
{
    return identity(font, size, language)
        + (appearance == Appearance::dark ? QStringLiteral("-dark-") : QStringLiteral("-light-"))
        + PellarKit::L10n::language().rawValue();
}

void MarkdownBody::prepareReadyView(ReadingSettings *settings)
{
    const ReadingSettings &stored = settings ? *settings : ReadingSettings::shared();
    const ReadingFont font = stored.readingFont();
    const double size = stored.readingSize();
    // An article in the interface's script: Latin for the European languages.
    ContentLanguage language = ContentLanguage::en;
    switch (PellarKit::L10n::language()) {
    case PellarKit::AppLanguage::zhHans:
        language = ContentLanguage::zhHans;
        break;
    case PellarKit::AppLanguage::zhHant:
        language = ContentLanguage::zhHant;
        break;
    case PellarKit::AppLanguage::ja:
        language = ContentLanguage::ja;
        break;
    case PellarKit::AppLanguage::ko:
        language = ContentLanguage::ko;
        break;
    default:
        break;
    }
    const Appearance appearance = DesktopAppearance::shared().appearance();
    ReadyRenderView::shared().prepare(options(font, size, language, appearance),
                                      readyKey(font, size, language, appearance));
}

MarkdownRenderOptions MarkdownBody::options(ReadingFont font, double size, ContentLanguage language,
                                            Appearance appearance)
{
    MarkdownRenderOptions options = baseOptions(ReadingTheme::readingTheme(font, language), size, language, appearance);
    options.fonts = ReadingFonts::webFonts(font, language);
    return options;
}

MarkdownRenderOptions MarkdownBody::documentOptions(ContentLanguage language, Appearance appearance)
{
    // The fixed size and the document theme keep these pages independent of the reading settings.
    MarkdownRenderOptions options = baseOptions(ReadingTheme::documentTheme(language), 15, language, appearance);
    options.fonts.clear();
    return options;
}

void MarkdownBody::setMarkdown(const QString &markdown)
{
    // Kept as well as passed on, because a later rebuild starts from this member; text set while a
    // change is waiting thus reaches the new page too.
    m_markdown = markdown;
    m_rendered->setMarkdown(markdown);
}

void MarkdownBody::syncIdentity()
{
    const QString next = identity(m_settings.readingFont(), m_settings.readingSize(), m_language);
    const Appearance appearance = DesktopAppearance::shared().appearance();
    // m_identity is written only in rebuild, so it names the page on screen and not a change still
    // waiting for its place.
    if (next == m_identity && appearance == m_appearance)
        return;
    m_appearance = appearance;
    // The new page is laid out afresh; the reader stays with the block at
    // the top of the view. A page still putting a kept place back is not
    // asked (its blocks are still moving); else the old page says which
    // block that is before it goes, or, when it does not answer soon, the
    // page is built without.
    const quint64 change = ++m_change;
    QPointer<MarkdownBody> self(this);
    // Runs at most once per change, whichever of the answer and the timer comes first. With
    // m_change at 1 the first call raises it to 2, and the later one, still holding 1, does
    // nothing. A newer change raises the count in the same way and so drops both calls of the
    // older one. The guard covers an answer that arrives after the body is gone.
    auto rebuildAt = [self, change](std::optional<RenderedMarkdown::Place> place) {
        if (!self || change != self->m_change)
            return;
        ++self->m_change;
        // Reads the settings again, so after several quick changes the page gets the latest
        // values.
        self->rebuild();
        if (place)
            self->m_rendered->keepPlace(*place);
        emit self->rebuilt();
    };
    if (const auto kept = m_rendered->keptPlace()) {
        rebuildAt(kept);
        return;
    }
    // Started before the page is asked, so the wait is bounded even without an answer. With this
    // as its context the timer does not fire once the body is destroyed.
    QTimer::singleShot(placeWait, this, [rebuildAt] { rebuildAt(std::nullopt); });
    m_rendered->readPlace(rebuildAt);
}

void MarkdownBody::rebuild()
{
    const ReadingFont font = m_settings.readingFont();
    const double size = m_settings.readingSize();
    m_identity = identity(font, size, m_language);
    // Deleting the widget also takes it out of the layout; on the first call the pointer is null
    // and nothing happens. A reference obtained from rendered() is dead after this and has to be
    // fetched again.
    delete m_rendered;
    // A ready view is named by its key alone, and the key says nothing about packages, so a body
    // given its own packages builds its page from them directly.
    if (m_sharesViews)
        m_rendered = new RenderedMarkdown(m_markdown, options(font, size, m_language, m_appearance),
                                          readyKey(font, size, m_language, m_appearance), this);
    else
        m_rendered = new RenderedMarkdown(m_markdown, options(font, size, m_language, m_appearance), m_packages, this);
    layout()->addWidget(m_rendered);
}

} // namespace PellarX
