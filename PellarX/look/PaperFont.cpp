/*
 * Gives a widget the font for the reader's choice, at construction and again after each
 * readingFontChanged signal or setLanguage call, recomputing it from the stored members each time.
 */
#include "PaperFont.h"

#include "ReadingFonts.h"
#include "ReadingSettings.h"

#include <QWidget>

namespace PellarX {

// The target is also the QObject parent, so this object is deleted with the widget it refers to.
// The settings are held by reference and must outlive its use.
PaperFont::PaperFont(QWidget &target, double size, int weight, ContentLanguage language,
                     std::optional<ReadingFont> font, ReadingSettings *settings)
    : QObject(&target)
    , m_target(target)
    , m_settings(settings ? *settings : ReadingSettings::shared())
    , m_size(size)
    , m_weight(weight)
    , m_language(language)
    , m_font(font)
{
    connect(&m_settings, &ReadingSettings::readingFontChanged, this, &PaperFont::apply);
    apply();
}

void PaperFont::setLanguage(ContentLanguage language)
{
    m_language = language;
    apply();
}

QFont PaperFont::font(ReadingFont choice, double size, int weight, ContentLanguage language)
{
    if (choice == ReadingFont::clear)
        return ReadingFonts::clearReadingFont(language, size, weight);
    // The language plays no part in this face.
    return ReadingFonts::serifFont(size, weight);
}

QFont PaperFont::font(const ReadingSettings &settings, double size, int weight, ContentLanguage language,
                      std::optional<ReadingFont> override)
{
    return font(override.value_or(settings.readingFont()), size, weight, language);
}

void PaperFont::apply() { m_target.setFont(font(m_settings, m_size, m_weight, m_language, m_font)); }

} // namespace PellarX
