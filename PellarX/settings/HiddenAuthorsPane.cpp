/*
 * Lists the model's blocked authors and rebuilds the whole list whenever that list, the language
 * or the appearance changes. Showing the pane asks the model to load the account, and a click on a
 * row's button calls unblock on the model. Neither touches the rows directly: they follow when the
 * model emits blockedChanged.
 */
#include "HiddenAuthorsPane.h"

#include "ElidedLabel.h"
#include "FormSection.h"
#include "SettingsLook.h"

#include <PellarX/model/AppModel.h>

#include <PellarKit/localization/L10n.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace PellarX {

using PellarKit::L;

HiddenAuthorsPane::HiddenAuthorsPane(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_section(new FormSection(this))
{
    setObjectName(QStringLiteral("hiddenAuthorsPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(m_section);
    layout->addStretch(1);
    connect(&model, &AppModel::blockedChanged, this, &HiddenAuthorsPane::sync);
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this,
            &HiddenAuthorsPane::sync);
    // The colour of the empty-list label is fixed when sync builds it, so a new appearance needs a
    // rebuild.
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &HiddenAuthorsPane::sync);
    sync();
}

void HiddenAuthorsPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Asked for at each showing, not once in the constructor, so coming back to the tab loads
    // again.
    m_model.loadAccount();
}

void HiddenAuthorsPane::sync()
{
    m_section->clearRows();
    m_section->setFooter(L("pellarx.me.blocked.hint"));
    const auto &blocked = m_model.blocked();
    if (blocked.empty()) {
        auto *empty = SettingsLook::label(m_section, TextStyles::body(), "hiddenAuthorsEmpty");
        empty->setText(L("pellarx.me.blocked.empty"));
        SettingsLook::colour(*empty, Palette::muted());
        m_section->addRow(empty);
        return;
    }
    for (const auto &entry : blocked) {
        auto *row = new QWidget(m_section);
        row->setObjectName(QStringLiteral("hiddenAuthor"));
        row->setProperty("userId", entry.userId);
        auto *name = new ElidedLabel(row);
        name->setObjectName(QStringLiteral("hiddenAuthorName"));
        name->setFont(TextStyles::body());
        name->setText(entry.name);
        auto *show = new QPushButton(L("pellarx.me.blocked.undo"), row);
        show->setObjectName(QStringLiteral("hiddenAuthorShow"));
        // The handler holds a guarded pointer and its own copies of the id and name, because entry
        // refers into the model's list and is good only during this loop.
        QPointer<AppModel> model(&m_model);
        connect(show, &QPushButton::clicked, this, [model, userId = entry.userId, authorName = entry.name] {
            if (model)
                model->unblock(userId, authorName, false);
        });
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        // The name gets all the spare width and can shrink to a few ellipses, so a long one is cut
        // and the button keeps its place.
        line->addWidget(name, 1);
        line->addWidget(show);
        m_section->addRow(row);
    }
}

} // namespace PellarX
