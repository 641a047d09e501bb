/*
 * Fills a combo box with the automatic entry and the languages, each carrying its stored word as
 * item data, and hands the word picked to the given callback. The pane stores nothing itself: it
 * reads the stored choice back in sync, which runs at construction and again when the interface
 * language changes. A callback must therefore store the choice before it switches the language, or
 * the picker would fall back to the old one.
 */
#include "LanguagePane.h"

#include "FormSection.h"
#include "SettingsLook.h"

#include <PellarKit/client/Defaults.h>
#include <PellarKit/localization/AppLanguage.h>
#include <PellarKit/localization/L10n.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace PellarX {

using PellarKit::AppLanguage;
using PellarKit::L;

LanguagePane::LanguagePane(Apply apply, QWidget *parent)
    : QWidget(parent)
    , m_apply(std::move(apply))
    , m_section(new FormSection(this))
    , m_title(SettingsLook::label(this, TextStyles::body()))
    , m_picker(new QComboBox(this))
{
    setObjectName(QStringLiteral("languagePane"));
    m_picker->setObjectName(QStringLiteral("languagePicker"));
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        if (m_syncing)
            return;
        // The tag is copied out first, since applying it can lead to sync, which clears the
        // picker. The separator carries no data, so its empty tag is ignored.
        const QString tag = m_picker->itemData(index).toString();
        if (!tag.isEmpty() && m_apply)
            m_apply(tag);
    });
    auto *row = new QHBoxLayout;
    row->addWidget(m_title);
    row->addStretch(1);
    row->addWidget(m_picker);
    m_section->addRow(row);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(m_section);
    layout->addStretch(1);
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this, &LanguagePane::sync);
    sync();
}

QString LanguagePane::automaticText(const QStringList &preferred)
{
    return L("settings.lang.auto", {{"name", AppLanguage::matching(preferred).endonym()}});
}

QString LanguagePane::storedChoice()
{
    return PellarKit::Defaults::standard()
        .string(QString::fromLatin1(AppLanguage::storageKey))
        .value_or(QString::fromLatin1(AppLanguage::system));
}

void LanguagePane::sync()
{
    // Keeps the activated handler quiet while the entries are replaced.
    m_syncing = true;
    m_title->setText(L("settings.lang.title"));
    m_section->setFooter(L("x.lang.note"));
    m_picker->clear();
    m_picker->addItem(automaticText(AppLanguage::systemPreferredLanguages()), QString::fromLatin1(AppLanguage::system));
    // The separator takes up index 1, so the languages start at 2. The selection is found by data
    // and not by position for that reason.
    m_picker->insertSeparator(1);
    for (const auto language : AppLanguage::allCases())
        m_picker->addItem(language.endonym(), language.rawValue());
    // A stored word that is no choice selects nothing.
    m_picker->setCurrentIndex(m_picker->findData(storedChoice()));
    m_syncing = false;
}

} // namespace PellarX
