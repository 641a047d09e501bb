/*
 * Shows a faded mark over a wrapped tagline, centred on a painted background. The constructor
 * builds the fixed parts, and sync() sets what can change: the tagline's words and its colour.
 * Appearance and language changes both lead to sync(), which also asks for a repaint, because
 * paintEvent() reads the background colour anew each time.
 */
#include "NothingOpen.h"

#include "AppMark.h"

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/ReadingFonts.h>

#include <PellarKit/localization/L10n.h>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace PellarX {

using PellarKit::L;

NothingOpen::NothingOpen(QWidget *parent)
    : QWidget(parent)
    , m_tagline(new QLabel)
{
    setObjectName(QStringLiteral("nothingOpen"));
    auto *mark = new AppMark(52, QStringLiteral("AppMark"));
    auto *faded = new QGraphicsOpacityEffect(mark);
    faded->setOpacity(0.9);
    mark->setGraphicsEffect(faded);
    m_tagline->setObjectName(QStringLiteral("tagline"));
    m_tagline->setTextFormat(Qt::PlainText);
    m_tagline->setWordWrap(true);
    m_tagline->setAlignment(Qt::AlignHCenter);
    m_tagline->setMaximumWidth(340);
    m_tagline->setFont(ReadingFonts::serifFont(16, QFont::Normal));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(14);
    layout->addStretch(1);
    layout->addWidget(mark, 0, Qt::AlignHCenter);
    // Centred by stretches, so that the wrapped tagline gets its height.
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    // The factor 100 against 1 on either side gives the label nearly all the width up to its
    // 340-pixel maximum; what is left over is shared by the two stretches.
    centred->addWidget(m_tagline, 100);
    centred->addStretch(1);
    layout->addLayout(centred);
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &NothingOpen::sync);
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this, &NothingOpen::sync);
    // The signals only report later changes, so the first text and colour are set here.
    sync();
}

void NothingOpen::sync()
{
    m_tagline->setText(L("x.tagline"));
    // One role is changed in a copy, so the label's other colours stay.
    QPalette palette = m_tagline->palette();
    palette.setColor(QPalette::WindowText, resolved(Palette::muted(), DesktopAppearance::shared().appearance()));
    m_tagline->setPalette(palette);
    update();
}

void NothingOpen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::paper(), DesktopAppearance::shared().appearance()));
}

} // namespace PellarX
