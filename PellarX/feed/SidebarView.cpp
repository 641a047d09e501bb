/*
 * Shows the topics as a list, with an update notice and an account button under it, and keeps them
 * in step with the feed and the application model. A row the reader makes current goes to the feed
 * as a topic; the feed's changed signal and the model's signals come back through sync, which
 * refills everything from their present state. m_syncing parts the two directions, so that a
 * selection made by sync is not taken for the reader's. Colours go their own way, through
 * repaintColours, when the desktop's appearance changes.
 */
#include "SidebarView.h"

#include "Feed.h"
#include "FeedController.h"
#include "TopicListModel.h"

#include <PellarX/components/ElidingButton.h>
#include <PellarX/components/LineLimitedLabel.h>
#include <PellarX/components/OnSelectedRow.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/SymbolIcon.h>
#include <PellarX/look/TextStyles.h>
#include <PellarX/look/TopicSymbol.h>
#include <PellarX/model/AppModel.h>

#include <PellarKit/localization/L10n.h>

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace PellarX {

using PellarKit::L;

namespace {

constexpr int rowHeight = 30;
constexpr int iconSize = 16;
constexpr int inset = 8;

// A topic row: the icon in the muted colour and the title in ink, on the
// accent when it is the selection of the focused sidebar.
class TopicRowDelegate final : public QStyledItemDelegate {
public:
    explicit TopicRowDelegate(QListView &list)
        : QStyledItemDelegate(&list)
        , m_list(list)
    {
    }

    // The width is just what the view offers; titles are cut to fit in paint, so the hint need not
    // measure them.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), rowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto scheme = DesktopAppearance::shared().appearance();
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // A list can keep its focus widget while another window is active, so both are asked
        // before the row counts as focused.
        const bool focused = m_list.hasFocus() && m_list.isActiveWindow();
        const auto look = OnSelectedRow::appearance(selected, focused, true, scheme);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // A row 210 wide and 30 high gives a box 194 by 28, which leaves a gap of 2 between the
        // boxes of neighbouring rows.
        const QRect box = option.rect.adjusted(inset, 1, -inset, -1);
        if (selected) {
            QPainterPath path;
            path.addRoundedRect(QRectF(box), 6, 6);
            // A look that differs from the desktop's scheme marks a row drawn on the accent;
            // otherwise the selection gets the quiet fill. Icon and title below take their colours
            // from the same look, so they match the ground chosen here.
            painter->fillPath(path,
                              look != scheme ? resolved(Palette::accent(), scheme) : resolved(Palette::fill(), scheme));
        }
        const auto tag = index.data(TopicListModel::TagRole).toString();
        const QString symbol
            = tag == QLatin1String(Feed::allTopicsTag) ? QStringLiteral("newspaper") : topicSymbol(tag);
        // QRect's centre rounds down, which the added 1 makes up for: a box from y 1 to 28 has its
        // centre at 14, so the icon starts at 14 - 8 + 1 = 7 and has 6 pixels free above and
        // below.
        const QRect iconRect(box.left() + 8, box.center().y() - iconSize / 2 + 1, iconSize, iconSize);
        SymbolIcon::paint(*painter, symbol, iconRect, resolved(Palette::muted(), look));
        painter->setFont(TextStyles::body());
        painter->setPen(resolved(Palette::ink(), look));
        // The title starts 32 from the box's left edge, past the icon and its two gaps of 8. In a
        // box 194 wide that leaves 194 - 32 - 8 = 154 for the elided text.
        const QRect text = box.adjusted(8 + iconSize + 8, 0, -8, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->restore();
    }

private:
    QListView &m_list;
};

// Falls back step by step: the sign-in title when signed out, then the author's name, then the
// user's email, and an empty text when signed in with neither known.
QString accountText(const AppModel &model)
{
    if (!model.isSignedIn())
        return L("pellarx.me.signin.title");
    if (model.author())
        return model.author()->name;
    return model.user() ? model.user()->email : QString();
}

} // namespace

SidebarView::SidebarView(AppModel &model, FeedController &feed, Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_feed(feed)
    , m_hooks(std::move(hooks))
    , m_header(new QLabel(this))
    , m_list(new QListView(this))
    , m_topics(new TopicListModel(this))
    , m_update(new QWidget(this))
    , m_updateIcon(new QLabel(m_update))
    , m_updateText(new LineLimitedLabel(2, m_update))
    , m_download(new QToolButton(m_update))
    , m_account(new ElidingButton(this))
    , m_accountOpacity(new QGraphicsOpacityEffect(m_account))
{
    setObjectName(QStringLiteral("sidebar"));
    setAutoFillBackground(true);

    m_header->setObjectName(QStringLiteral("sidebarHeader"));
    m_header->setTextFormat(Qt::PlainText);
    m_header->setFont(TextStyles::caption(QFont::DemiBold));
    m_header->setContentsMargins(18, 14, 12, 4);

    m_list->setObjectName(QStringLiteral("topicList"));
    // The model goes in before the selection model is connected below, because setModel gives the
    // view a new selection model and a connection to the old one would hear nothing.
    m_list->setModel(m_topics);
    m_list->setItemDelegate(new TopicRowDelegate(*m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // List and viewport stay unfilled, so the sidebar's own paper shows through behind the rows.
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);

    m_update->setObjectName(QStringLiteral("updateNotice"));
    auto *updateLayout = new QHBoxLayout(m_update);
    updateLayout->setContentsMargins(14, 8, 14, 8);
    updateLayout->setSpacing(8);
    // The same 18 as the pixmap made in repaintColours, as the label does not scale it.
    m_updateIcon->setFixedSize(18, 18);
    m_updateText->setObjectName(QStringLiteral("updateText"));
    m_updateText->setFont(TextStyles::callout());
    m_download->setObjectName(QStringLiteral("updateDownload"));
    m_download->setAutoRaise(true);
    m_download->setCursor(Qt::PointingHandCursor);
    m_download->setFont(TextStyles::callout(QFont::Medium));
    // The text has the row's whole width for its two lines, the link under it.
    auto *updateWords = new QVBoxLayout;
    updateWords->setSpacing(2);
    updateWords->addWidget(m_updateText);
    updateWords->addWidget(m_download, 0, Qt::AlignLeft);
    updateLayout->addWidget(m_updateIcon, 0, Qt::AlignTop);
    updateLayout->addLayout(updateWords, 1);
    connect(m_download, &QToolButton::clicked, this, [this] {
        // The address comes from the service: only a web page is opened.
        if (m_model.update() && WebLink::isWeb(m_model.update()->url) && m_hooks.openLink)
            m_hooks.openLink(m_model.update()->url);
    });

    m_account->setObjectName(QStringLiteral("accountEntry"));
    m_account->setFlat(true);
    m_account->setCursor(Qt::PointingHandCursor);
    m_account->setFont(TextStyles::callout());
    m_account->setIconSize(QSize(18, 18));
    m_account->setGraphicsEffect(m_accountOpacity);
    connect(m_account, &QPushButton::clicked, this, &SidebarView::accountClicked);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    // The list takes all spare height, which keeps the notice and the account button at the
    // bottom.
    layout->addWidget(m_list, 1);
    layout->addWidget(m_update);
    layout->addWidget(m_account);

    // Follows the current row, so arrow keys choose a topic just as a click does. An invalid
    // index, as when the list loses its current row, leaves the feed's topic alone.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (m_syncing || !current.isValid())
            return;
        m_feed.setTopic(Feed::topicForTag(current.data(TopicListModel::TagRole).toString()));
    });
    connect(&m_feed, &FeedController::changed, this, &SidebarView::sync);
    // The loop compiles only while these signals share one signature, since the braces need a
    // single type.
    for (auto signal :
         {&AppModel::startedChanged, &AppModel::userChanged, &AppModel::authorChanged, &AppModel::updateChanged})
        connect(&m_model, signal, this, &SidebarView::sync);
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this, &SidebarView::sync);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &SidebarView::repaintColours);
    repaintColours();
    sync();
}

// Safe to call at any time and for any of the signals, as it reads the whole state again and keeps
// nothing from the last run but the widgets.
void SidebarView::sync()
{
    // Raised before the topics are replaced, since that too can move the current row, and lowered
    // once the selection stands.
    m_syncing = true;
    m_header->setText(L("x.tab.discover"));
    m_topics->setTopics(Feed::offeredTopics(m_feed.listing(), m_feed.topic()));
    const int row = m_topics->rowOf(Feed::selectionTag(m_feed.topic()));
    // In Qt a row can be current without being selected, so both are checked before the selection
    // is left as it is.
    if (m_list->currentIndex().row() != row || !m_list->selectionModel()->isSelected(m_topics->index(row)))
        m_list->selectionModel()->setCurrentIndex(m_topics->index(row), QItemSelectionModel::ClearAndSelect);
    m_syncing = false;

    const auto &update = m_model.update();
    m_update->setVisible(update.has_value());
    if (update) {
        m_updateText->setText(L("mac.update.available", {{"version", update->version}}));
        m_download->setText(L("mac.update.download"));
        m_download->setToolTip(update->url.toDisplayString());
        // The notice's height follows its text's lines: the sidebar's layout
        // must ask again.
        m_update->updateGeometry();
    }
    m_account->setFullText(accountText(m_model));
    // Invisible, yet in its place, until the session is known.
    m_accountOpacity->setOpacity(m_model.started() ? 1.0 : 0.0);
    // Opacity changes only the painting: without this the unseen button would still take clicks
    // and the focus.
    m_account->setEnabled(m_model.started());
}

// Also called once by the constructor, since the signal tells only of later changes. The sidebar's
// palette is set first, and the header and download link then replace one colour each in what they
// inherit.
void SidebarView::repaintColours()
{
    const auto appearance = DesktopAppearance::shared().appearance();
    QPalette colours = palette();
    colours.setColor(QPalette::Window, resolved(Palette::paper(), appearance));
    colours.setColor(QPalette::Base, resolved(Palette::paper(), appearance));
    colours.setColor(QPalette::WindowText, resolved(Palette::ink(), appearance));
    colours.setColor(QPalette::ButtonText, resolved(Palette::ink(), appearance));
    colours.setColor(QPalette::Button, resolved(Palette::paper(), appearance));
    setPalette(colours);
    QPalette header = m_header->palette();
    header.setColor(QPalette::WindowText, resolved(Palette::muted(), appearance));
    m_header->setPalette(header);
    QPalette download = m_download->palette();
    download.setColor(QPalette::ButtonText, resolved(Palette::notice(), appearance));
    m_download->setPalette(download);
    // The colour is baked into a pixmap, so both icons are drawn anew here, at the pixel ratio the
    // widget has at this moment.
    m_updateIcon->setPixmap(SymbolIcon::pixmap(QStringLiteral("arrow.down.circle"), 18,
                                               resolved(Palette::notice(), appearance), devicePixelRatioF()));
    // Left-aligned text needs a style sheet; it carries the colour too, as a
    // style sheet overrides the palette.
    m_account->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 10px 14px; border: none; background: transparent; "
                       "color: %1; }")
            .arg(resolved(Palette::ink(), appearance).name()));
    m_account->setIcon(QIcon(SymbolIcon::pixmap(QStringLiteral("person.crop.circle"), 18,
                                                resolved(Palette::inkSoft(), appearance), devicePixelRatioF())));
    // The rows ask for the appearance each time they are painted, so a repaint is enough for them.
    m_list->viewport()->update();
}

void SidebarView::accountClicked()
{
    if (m_model.isSignedIn()) {
        if (m_hooks.openSettings)
            m_hooks.openSettings();
        return;
    }
    // No sheet is opened here. The request goes into the model, and MainWindow, which listens to
    // signInChanged, opens or replaces the sheet for the request it finds there.
    SignInRequest request;
    request.reason = L("pellarx.me.signin.body");
    m_model.setSignIn(request);
}

} // namespace PellarX
