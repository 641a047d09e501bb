/*
 * Builds the about tab and turns presses on its buttons into calls of the actions handed to the
 * constructor. The widgets are created without their texts; sync fills these in, once at the end
 * of construction and again when the user, the language or the appearance changes. The suggestion
 * sheet has a life of its own: openSuggestions creates it on demand, and m_sheet follows it until
 * it is closed and deleted.
 */
#include "AboutPane.h"

#include "FormSection.h"
#include "SettingsLook.h"
#include "SuggestSheet.h"

#include <PellarX/components/AppMark.h>
#include <PellarX/model/AppModel.h>
#include <PellarX/model/Distribution.h>

#include <PellarKit/localization/L10n.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace PellarX {

using PellarKit::L;
using PellarKit::LegalKind;

AboutPane::AboutPane(AppModel &model, SettingsActions actions, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("aboutPane"));
    using SettingsLook::label;

    auto *header = new QVBoxLayout;
    header->setSpacing(6);
    header->setContentsMargins(0, 10, 0, 10);
    auto *mark = new AppMark(64, QStringLiteral("AppMark"), this);
    header->addWidget(mark, 0, Qt::AlignHCenter);
    header->addSpacing(6);
    m_name = label(this, TextStyles::title2(QFont::DemiBold));
    header->addWidget(m_name, 0, Qt::AlignHCenter);
    m_version = label(this, TextStyles::callout(), "aboutVersion");
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header->addWidget(m_version, 0, Qt::AlignHCenter);

    auto *card = new FormSection(this);
    auto *cardRow = new QHBoxLayout;
    cardRow->setSpacing(12);
    cardRow->addWidget(new AppMark(36, QStringLiteral("PellarMark"), this));
    auto *cardText = new QVBoxLayout;
    cardText->setSpacing(2);
    m_pellarName = label(this, TextStyles::body(QFont::DemiBold));
    m_pellarAbout = label(this, TextStyles::callout());
    m_pellarAbout->setWordWrap(true);
    cardText->addWidget(m_pellarName);
    cardText->addWidget(m_pellarAbout);
    cardRow->addLayout(cardText, 1);
    cardRow->addSpacing(8);
    m_getPellar = new QPushButton(this);
    m_getPellar->setObjectName(QStringLiteral("about.getPellar"));
    // An action may be left unset; the test makes the press do nothing then.
    connect(m_getPellar, &QPushButton::clicked, this, [this] {
        if (m_actions.getPellar)
            m_actions.getPellar();
    });
    cardRow->addWidget(m_getPellar);
    card->addRow(cardRow);

    auto *links = new FormSection(this);
    auto *linkRow = new QHBoxLayout;
    linkRow->setSpacing(16);
    // Creates a link button, adds it to the row and returns it, so the order of the calls below is
    // the order in the row. The button stays blank until sync gives it its text and look.
    auto link = [this, linkRow](const char *name) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        linkRow->addWidget(button);
        return button;
    };
    m_suggest = link("aboutSuggest");
    m_rules = link("aboutRules");
    m_terms = link("aboutTerms");
    m_privacy = link("aboutPrivacy");
    linkRow->addStretch(1);
    connect(m_suggest, &QPushButton::clicked, this, &AboutPane::openSuggestions);
    // The address is asked of the environment at the press, not stored at construction, so it
    // follows the model.
    connect(m_rules, &QPushButton::clicked, this, [this] {
        if (m_actions.openUrl)
            m_actions.openUrl(m_model.environment().rulesURL());
    });
    connect(m_terms, &QPushButton::clicked, this, [this] {
        if (m_actions.openLegal)
            m_actions.openLegal(LegalKind::terms);
    });
    connect(m_privacy, &QPushButton::clicked, this, [this] {
        if (m_actions.openLegal)
            m_actions.openLegal(LegalKind::privacy);
    });
    links->addRow(linkRow);
    auto *contactRow = new QHBoxLayout;
    m_contactTitle = label(this, TextStyles::body());
    m_contact = new QPushButton(this);
    m_contact->setObjectName(QStringLiteral("aboutContact"));
    connect(m_contact, &QPushButton::clicked, this, [this] {
        if (m_actions.openUrl)
            m_actions.openUrl(QUrl(QStringLiteral("mailto:") + supportAddress()));
    });
    contactRow->addWidget(m_contactTitle);
    contactRow->addStretch(1);
    contactRow->addWidget(m_contact);
    links->addRow(contactRow);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(18);
    layout->addLayout(header);
    layout->addWidget(card);
    layout->addWidget(links);
    layout->addStretch(1);

    // The user matters here for one thing only: the suggestion link is shown or hidden by the
    // signed-in state.
    connect(&model, &AppModel::userChanged, this, &AboutPane::sync);
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this, &AboutPane::sync);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &AboutPane::sync);
    // Has to come last: sync writes to labels and buttons from all three sections, and their
    // pointers have no value until the code above has set them.
    sync();
}

QString AboutPane::versionText(const std::optional<QString> &version, const std::optional<QString> &build)
{
    const QString dash = QStringLiteral("-");
    return (version && !version->isEmpty() ? *version : dash) + QStringLiteral(" (")
        + (build && !build->isEmpty() ? *build : dash) + QStringLiteral(")");
}

QString AboutPane::versionText()
{
    // The build number macro must expand to a quoted string, because QStringLiteral takes only a
    // literal; a bare number would not compile.
    return versionText(Distribution::currentVersion(), QStringLiteral(PELLARX_BUILD_NUMBER));
}

SuggestSheet *AboutPane::suggestSheet() const { return m_sheet; }

// The one source for both the text on the contact button and its mailto link, so the two cannot
// differ.
QString AboutPane::supportAddress() { return QStringLiteral(PELLARX_SUPPORT_EMAIL); }

void AboutPane::sync()
{
    m_name->setText(L("Pellar X"));
    m_version->setText(L("x.version", {{"version", versionText()}}));
    m_pellarName->setText(L("Pellar"));
    m_pellarAbout->setText(L("x.pellar.about"));
    m_getPellar->setText(L("x.pellar.get"));
    m_suggest->setText(L("settings.suggest"));
    m_rules->setText(L("rules.link"));
    m_terms->setText(L("settings.terms"));
    m_privacy->setText(L("settings.privacy"));
    m_contactTitle->setText(L("pellarx.me.contact"));
    m_contact->setText(supportAddress());
    // Styled again on each sync, so the links follow a change of appearance. The button of the
    // card is left out and keeps its ordinary look.
    for (auto *button : {m_suggest, m_rules, m_terms, m_privacy, m_contact})
        SettingsLook::styleAsLink(*button);
    SettingsLook::colour(*m_version, Palette::muted());
    SettingsLook::colour(*m_pellarAbout, Palette::muted());
    m_suggest->setVisible(m_model.isSignedIn() && m_actions.suggest);
}

void AboutPane::openSuggestions()
{
    // The same condition that shows the link in sync, tested again at the moment of use.
    if (!m_model.isSignedIn() || !m_actions.suggest)
        return;
    // At most one sheet is open per pane: a second press brings the existing one forward and keeps
    // what was typed in it.
    if (m_sheet) {
        m_sheet->raise();
        return;
    }
    // A fresh sheet each time: empty text, nothing sent, no failure.
    m_sheet = new SuggestSheet(m_actions.suggest, this);
    // Closing deletes the sheet, which sets the QPointer back to null, so the next press builds a
    // new one. Without this the closed sheet would live on hidden, and later presses would only
    // raise it.
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->show();
}

} // namespace PellarX
