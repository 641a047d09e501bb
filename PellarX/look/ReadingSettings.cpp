/*
 * Reads and writes two values straight through to one defaults store: getters repair whatever they
 * find there, and setters signal only when the stored value changes. This class caches nothing,
 * and a setter writes before it emits, so a handler that calls the getter sees the new value.
 */
#include "ReadingSettings.h"

#include <algorithm>
#include <cmath>

namespace PellarX {

ReadingSettings::ReadingSettings(PellarKit::Defaults defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
{
}

ReadingSettings &ReadingSettings::shared()
{
    // Never deleted, so the reference stays valid even during static destruction.
    static ReadingSettings *settings = new ReadingSettings(PellarKit::Defaults::standard());
    return *settings;
}

ReadingFont ReadingSettings::readingFont() const
{
    const auto stored = m_defaults.string(QString::fromLatin1(ReadingFont::storageKey));
    if (!stored)
        return ReadingFont::classic;
    return ReadingFont::fromRawValue(*stored).value_or(ReadingFont::classic);
}

void ReadingSettings::setReadingFont(ReadingFont font)
{
    const auto key = QString::fromLatin1(ReadingFont::storageKey);
    if (m_defaults.string(key) == font.rawValue())
        return;
    m_defaults.set(key, font.rawValue());
    m_defaults.sync();
    emit readingFontChanged();
}

double ReadingSettings::readingSize() const
{
    const auto stored = m_defaults.number(QString::fromLatin1(sizeKey));
    if (!stored || !std::isfinite(*stored))
        return defaultSize;
    return std::clamp(*stored, minimumSize, maximumSize);
}

void ReadingSettings::setReadingSize(double size)
{
    if (!std::isfinite(size))
        size = defaultSize;
    // Rounds before clamping: 14.6 is stored as 15, 40 as 26.
    size = std::clamp(std::round(size), minimumSize, maximumSize);
    const auto key = QString::fromLatin1(sizeKey);
    // Compares with the raw stored value, so with nothing stored, setting 16 still writes and
    // signals.
    if (m_defaults.number(key) == size)
        return;
    m_defaults.set(key, size);
    m_defaults.sync();
    emit readingSizeChanged();
}

} // namespace PellarX
