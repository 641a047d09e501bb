/*
 * Lets the reader choose the reading font and size, with ReadingSettings as the only store of
 * both. A click on a card or a move of the slider writes to the settings, and their change signals
 * run sync, which redraws the controls from the stored values. The m_syncing flag breaks the
 * circle where sync itself moves the slider.
 */
#include "AppearancePane.h"

#include "FontChoiceCard.h"
#include "FormSection.h"
#include "SettingsLook.h"

#include <PellarX/look/ReadingSettings.h>
#include <PellarX/look/SymbolIcon.h>

#include <PellarKit/localization/L10n.h>

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace PellarX {

using PellarKit::L;

AppearancePane::AppearancePane(ReadingSettings &settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_fontSection(new FormSection(this))
    , m_sizeSection(new FormSection(this))
{
    setObjectName(QStringLiteral("appearancePane"));
    auto *cards = new QHBoxLayout;
    cards->setSpacing(12);
    for (const auto font : ReadingFont::allCases()) {
        auto *card = new FontChoiceCard(font, this);
        // The card is not marked here: the selection follows from the stored font when sync runs,
        // so a change made elsewhere shows in the same way.
        connect(card, &QAbstractButton::clicked, this, [this, font] { m_settings.setReadingFont(font); });
        cards->addWidget(card, 1);
        m_cards.push_back(card);
    }
    m_fontSection->addRow(cards);

    m_smaller = SettingsLook::label(this, TextStyles::callout(), "sizeSmaller");
    m_larger = SettingsLook::label(this, TextStyles::title2(), "sizeLarger");
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("readingSizeSlider"));
    // Set before valueChanged is connected. A new slider stands at 0, and a range that starts
    // higher moves it, which would otherwise be written to the settings as the reader's choice.
    m_slider->setRange(static_cast<int>(ReadingSettings::minimumSize), static_cast<int>(ReadingSettings::maximumSize));
    m_slider->setSingleStep(1);
    // Qt's default page step is 10, which would jump over most sizes on a click beside the handle.
    m_slider->setPageStep(1);
    // Only the reader's own moves write; showing the stored size does not.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_syncing)
            m_settings.setReadingSize(value);
    });
    m_number = SettingsLook::label(this, TextStyles::body(), "readingSizeNumber");
    // Digits of one width, so the number does not shift as it changes.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(13);
    m_number->setFont(digits);
    // A fixed width keeps the stretching slider at the same length whatever number is shown.
    m_number->setFixedWidth(26);
    m_number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(10);
    sizeRow->addWidget(m_smaller);
    sizeRow->addWidget(m_slider, 1);
    sizeRow->addWidget(m_larger);
    sizeRow->addWidget(m_number);
    m_sizeSection->addRow(sizeRow);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(18);
    layout->addWidget(m_fontSection);
    layout->addWidget(m_sizeSection);
    layout->addStretch(1);

    connect(&settings, &ReadingSettings::readingFontChanged, this, &AppearancePane::sync);
    connect(&settings, &ReadingSettings::readingSizeChanged, this, &AppearancePane::sync);
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this, &AppearancePane::sync);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &AppearancePane::sync);
    sync();
}

// Turns the stored size into a whole number the slider can show. Within the range the fraction is
// dropped, so 17.8 shows as 17; outside it the nearer limit is used. NaN and the infinities give
// the default, as converting NaN to int is undefined.
int AppearancePane::shownSize(double stored)
{
    if (!std::isfinite(stored))
        return static_cast<int>(ReadingSettings::defaultSize);
    return static_cast<int>(std::trunc(std::clamp(stored, ReadingSettings::minimumSize, ReadingSettings::maximumSize)));
}

void AppearancePane::sync()
{
    m_fontSection->setHeader(L("settings.font"));
    m_fontSection->setFooter(L("x.font.note"));
    m_sizeSection->setHeader(L("mac.settings.size"));
    m_sizeSection->setFooter(L("mac.settings.size.note"));
    const ReadingFont chosen = m_settings.readingFont();
    for (auto *card : m_cards) {
        // Compared with the one stored font, so choosing a card also clears the card chosen
        // before.
        card->setSelected(card->font() == chosen);
        card->updateGeometry();
        card->update();
    }
    const int shown = shownSize(m_settings.readingSize());
    // setValue emits valueChanged before it returns, so the flag needs to cover only this call.
    // Without it a stored 17.8 would be overwritten with 17 just by opening the pane.
    m_syncing = true;
    m_slider->setValue(shown);
    m_syncing = false;
    m_number->setText(QString::number(shown));
    for (auto *label : {m_smaller, m_larger, m_number})
        SettingsLook::colour(*label, Palette::muted());
    // A pixmap has its colour drawn in and cannot follow the palette, so the colour is resolved
    // for the current appearance and both symbols are drawn again on each sync. The device pixel
    // ratio keeps them sharp on dense screens.
    const QColor muted = resolved(Palette::muted(), DesktopAppearance::shared().appearance());
    m_smaller->setPixmap(SymbolIcon::pixmap(QStringLiteral("textformat.size.smaller"), 16, muted, devicePixelRatioF()));
    m_larger->setPixmap(SymbolIcon::pixmap(QStringLiteral("textformat.size.larger"), 20, muted, devicePixelRatioF()));
}

} // namespace PellarX
