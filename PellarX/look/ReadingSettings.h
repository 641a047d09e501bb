#pragma once

#include "ReadingFont.h"

#include <PellarKit/client/Defaults.h>

#include <QObject>

namespace PellarX {

// The reading typeface and text size as every view, the settings and the
// View menu share them. A change is written at once and announced, so each
// bound view follows; writing the value already held announces nothing.
class ReadingSettings final : public QObject {
    Q_OBJECT
public:
    static constexpr const char *sizeKey = "readingSize";
    static constexpr double defaultSize = 16;
    static constexpr double minimumSize = 12;
    static constexpr double maximumSize = 26;

    explicit ReadingSettings(PellarKit::Defaults defaults, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ReadingSettings)

    // Over the application's standard defaults.
    static ReadingSettings &shared();

    // An unknown stored word reads as `classic`.
    ReadingFont readingFont() const;
    void setReadingFont(ReadingFont font);

    // A stored size that is missing, not a number or not finite reads as 16;
    // one outside 12 to 26 reads as the nearer bound.
    double readingSize() const;
    void setReadingSize(double size);

signals:
    void readingFontChanged();
    void readingSizeChanged();

private:
    PellarKit::Defaults m_defaults;
};

} // namespace PellarX
