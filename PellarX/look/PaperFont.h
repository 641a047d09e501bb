#pragma once

#include "ContentLanguage.h"
#include "ReadingFont.h"

#include <QFont>
#include <QObject>

#include <optional>

class QWidget;

namespace PellarX {

class ReadingSettings;

// Sets native text in the reader's reading typeface: attached to a widget,
// it sets the widget's font and sets it again whenever the stored choice
// changes. `font` overrides the stored choice (the settings preview each).
class PaperFont final : public QObject {
    Q_OBJECT
public:
    explicit PaperFont(QWidget &target, double size, int weight, ContentLanguage language,
                       std::optional<ReadingFont> font = std::nullopt, ReadingSettings *settings = nullptr);
    Q_DISABLE_COPY_MOVE(PaperFont)

    void setLanguage(ContentLanguage language);

    // The font for the given choice: `clear` is the clear reading face for
    // the language, `classic` the serif title face.
    static QFont font(ReadingFont choice, double size, int weight, ContentLanguage language);
    // With the stored choice unless overridden.
    static QFont font(const ReadingSettings &settings, double size, int weight, ContentLanguage language,
                      std::optional<ReadingFont> override = std::nullopt);

private:
    void apply();

    QWidget &m_target;
    ReadingSettings &m_settings;
    double m_size;
    int m_weight;
    ContentLanguage m_language;
    std::optional<ReadingFont> m_font;
};

} // namespace PellarX
