/*
 * Fills a menu with checkable feed-language entries, each carrying its choice word as action data,
 * and lets one action group hold the check mark. A pick goes through setChoice and then out as
 * chosen. A change of the interface language runs rebuild, which makes the entries anew and puts
 * the mark back from m_choice.
 */
#include "LanguageMenu.h"

#include "Feed.h"

#include <PellarKit/localization/L10n.h>
#include <PellarKit/publishing/PublishLanguages.h>

#include <QActionGroup>

namespace PellarX {

using PellarKit::L;

LanguageMenu::LanguageMenu(std::function<QString()> systemLanguage, QWidget *parent)
    : QMenu(parent)
    , m_systemLanguage(std::move(systemLanguage))
    , m_group(new QActionGroup(this))
{
    setObjectName(QStringLiteral("languageMenu"));
    // Optional, so that no entry need be checked. It also lets a click on the checked entry
    // uncheck it; setChoice in the handler below checks it again.
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    connect(m_group, &QActionGroup::triggered, this, [this](QAction *action) {
        const auto choice = action->data().toString();
        setChoice(choice);
        emit chosen(choice);
    });
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this, &LanguageMenu::rebuild);
    rebuild();
}

void LanguageMenu::setChoice(const QString &choice)
{
    m_choice = choice;
    for (auto *action : m_group->actions())
        action->setChecked(action->data().toString() == choice);
}

QStringList LanguageMenu::choices() const
{
    QStringList words;
    for (const auto *action : m_group->actions())
        words.push_back(action->data().toString());
    return words;
}

void LanguageMenu::rebuild()
{
    for (auto *action : m_group->actions())
        m_group->removeAction(action);
    clear();
    setTitle(L("x.lang.title"));

    const auto add = [this](const QString &text, const QString &choice) {
        auto *action = addAction(text);
        action->setCheckable(true);
        action->setData(choice);
        m_group->addAction(action);
    };
    // The system language is asked for here alone, so a change to it shows at the next rebuild.
    const QString system = Feed::autoLanguage(m_systemLanguage ? m_systemLanguage() : QStringLiteral("en"));
    add(L("settings.lang.auto", {{"name", PellarKit::languageName(system)}}), QString::fromLatin1(Feed::autoChoice));
    add(L("x.lang.all"), QString::fromLatin1(Feed::allChoice));
    addSeparator();
    for (const auto &code : PellarKit::publishLanguages())
        add(PellarKit::languageName(code), code);
    setChoice(m_choice);
}

} // namespace PellarX
