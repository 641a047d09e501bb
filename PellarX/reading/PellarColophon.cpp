/*
 * Shows an icon, a title, a text and a button, and runs GetTheApp when the button is pressed. The
 * constructor wires the signals and then calls retranslate and recolour itself, so the first texts
 * and colours come from the same code as later changes. A press goes through get, which locks the
 * button, to the coroutine getAndReset, whose callback unlocks it. The m_opening flag spans that
 * stretch and turns away a second press.
 */
#include "PellarColophon.h"

#include <PellarX/components/AppMark.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/TextStyles.h>
#include <PellarX/model/AppModel.h>

#include <PellarKit/localization/L10n.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace PellarX {

using PellarKit::L;

namespace {

constexpr int hairlineGap = 20;

// The arguments are taken by value because a coroutine keeps its own copies across co_await, while
// references could outlive what they name. Panel and model are guarded pointers: without a model
// the run is skipped, and done, which touches the panel, is called only if the panel still exists
// after the wait.
QCoro::Task<void> getAndReset(QPointer<PellarColophon> panel, QPointer<AppModel> model, PellarKit::XPellarEntry entry,
                              GetTheApp::Desktop desktop, std::function<void()> done)
{
    if (model)
        co_await GetTheApp::run(entry, *model, std::move(desktop));
    if (panel)
        done();
}

} // namespace

PellarColophon::PellarColophon(AppModel &model, PellarKit::XPellarEntry entry, QWidget *parent,
                               GetTheApp::Desktop desktop)
    : QWidget(parent)
    , m_model(model)
    , m_entry(entry)
    , m_desktop(std::move(desktop))
    , m_title(new QLabel)
    , m_body(new QLabel)
    , m_button(new QPushButton)
{
    setObjectName(QStringLiteral("pellarColophon"));
    m_button->setObjectName(QStringLiteral("article.getPellar"));
    for (QLabel *label : {m_title, m_body}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    m_title->setFont(TextStyles::callout(QFont::DemiBold));
    m_body->setFont(TextStyles::callout());
    m_button->setFont(TextStyles::body());

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addWidget(m_title);
    texts->addWidget(m_body);
    texts->addSpacing(8);
    texts->addWidget(m_button, 0, Qt::AlignLeft);

    auto *row = new QHBoxLayout(this);
    // The top margin of 1 + 20 = 21 pixels leaves one row for the line drawn in paintEvent and 20
    // clear pixels beneath it.
    row->setContentsMargins(0, 1 + hairlineGap, 0, 0);
    row->setSpacing(14);
    row->addWidget(new AppMark(36, QStringLiteral("PellarMark")), 0, Qt::AlignTop);
    row->addLayout(texts, 1);

    connect(m_button, &QPushButton::clicked, this, &PellarColophon::get);
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this,
            &PellarColophon::retranslate);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &PellarColophon::recolour);
    retranslate();
    recolour();
}

void PellarColophon::retranslate()
{
    m_title->setText(L("x.pellar.title"));
    m_body->setText(L("x.pellar.body"));
    m_button->setText(L("x.pellar.get"));
}

void PellarColophon::recolour()
{
    const Appearance appearance = DesktopAppearance::shared().appearance();
    for (auto [label, colour] : {std::pair{m_title, &Palette::ink()}, std::pair{m_body, &Palette::muted()}}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, resolved(*colour, appearance));
        label->setPalette(palette);
    }
    // The labels repaint through their palettes, but the line at the top looks up its colour while
    // painting, so the panel itself must be repainted.
    update();
}

void PellarColophon::get()
{
    if (m_opening)
        return;
    m_opening = true;
    // A disabled button hands its focus on to the next control, and the
    // enclosing scroll area scrolls to that one (the report button at the
    // end of an article): the panel keeps the focus meanwhile instead, and
    // gives it back.
    const bool focused = window()->focusWidget() == m_button;
    if (focused)
        setFocus(Qt::OtherFocusReason);
    m_button->setEnabled(false);
    QPointer<PellarColophon> self(this);
    // The task starts at once and may finish before this call returns, so flag, focus and button
    // have to be set beforehand. Focus goes back only if the panel still holds it; a reader who
    // has moved on meanwhile keeps their place.
    getAndReset(self, QPointer<AppModel>(&m_model), m_entry, m_desktop, [self, focused] {
        self->m_opening = false;
        self->m_button->setEnabled(true);
        if (focused && self->window()->focusWidget() == self)
            self->m_button->setFocus(Qt::OtherFocusReason);
    });
}

void PellarColophon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), 1), resolved(Palette::rule(), DesktopAppearance::shared().appearance()));
}

} // namespace PellarX
