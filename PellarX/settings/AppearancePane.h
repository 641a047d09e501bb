#pragma once

#include <QWidget>

class QLabel;
class QSlider;

namespace PellarX {

class FontChoiceCard;
class FormSection;
class ReadingSettings;

// The look tab: the two typeface cards and the reading-size slider, both
// written at once to the shared reading settings that every article follows.
class AppearancePane final : public QWidget {
    Q_OBJECT
public:
    explicit AppearancePane(ReadingSettings &settings, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(AppearancePane)

    // The whole number shown beside the slider for a stored size.
    static int shownSize(double stored);

private:
    void sync();

    ReadingSettings &m_settings;
    bool m_syncing = false;
    FormSection *m_fontSection;
    FormSection *m_sizeSection;
    std::vector<FontChoiceCard *> m_cards;
    QLabel *m_smaller;
    QSlider *m_slider;
    QLabel *m_larger;
    QLabel *m_number;
};

} // namespace PellarX
