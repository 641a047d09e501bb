// pellarx-gallery [--appearance light|dark] [--language en|ja|...] [--output file.png]
// Shows the buttons, state messages, skeletons, marks, list pieces, article
// rows in every state and toasts; with --output it saves a picture of the
// window once everything has appeared, and quits.

#include <PellarX/components/AppMark.h>
#include <PellarX/components/ArticleListModel.h>
#include <PellarX/components/ArticleRowDelegate.h>
#include <PellarX/components/ListHeading.h>
#include <PellarX/app/ProgramStart.h>
#include <PellarX/components/NothingOpen.h>
#include <PellarX/components/ProblemView.h>
#include <PellarX/components/SkeletonLines.h>
#include <PellarX/components/SkeletonPaper.h>
#include <PellarX/components/SkeletonRows.h>
#include <PellarX/components/StateMessage.h>
#include <PellarX/components/ToastHost.h>
#include <PellarX/look/ButtonStyle.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/ReadingFonts.h>
#include <PellarX/look/SymbolIcon.h>

#include <PellarKit/client/APIError.h>
#include <PellarKit/localization/L10n.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace PellarX;

namespace {

PellarKit::XArticle article(QString title, QString summary, QString author, QString language, QStringList topics,
                            std::optional<std::int64_t> minutes, std::optional<QStringList> agents = std::nullopt)
{
    PellarKit::XArticle a;
    a.id = title.left(8);
    a.title = std::move(title);
    a.summary = std::move(summary);
    a.authorId = author;
    a.authorName = std::move(author);
    a.language = std::move(language);
    a.topics = std::move(topics);
    a.minutes = minutes;
    a.agents = std::move(agents);
    a.publishedAt = 1767139200; // 2025-12-31
    return a;
}

QList<PellarKit::XArticle> sampleArticles()
{
    return {
        article(QStringLiteral("Notes on a quiet year of reading: what stayed, what slipped away, and why long "
                               "titles must stop after the second line"),
                QStringLiteral("A look back at twelve months of books and essays, with a list of the ones worth "
                               "returning to, and a few that were not quite what they promised to be."),
                QStringLiteral("Mira Holt"), QStringLiteral("en"),
                {QStringLiteral("literature"), QStringLiteral("life")}, 7, QStringList{QStringLiteral("claude")}),
        article(QStringLiteral("静かな朝のための小さな習慣"),
                QStringLiteral("毎朝十分だけ、手書きでその日の予定を書き出す。それだけで一日の見通しが変わる。"),
                QStringLiteral("佐藤 葵"), QStringLiteral("ja"), {QStringLiteral("life")}, 4),
        article(QStringLiteral("如何在城市里种出一小片菜园"), QString(), QStringLiteral("林晓"),
                QStringLiteral("zh-Hans"), {}, std::nullopt),
        article(QStringLiteral("<b>Not bold</b> & not a link: <a href=x>click</a>"),
                QStringLiteral("Stranger text is drawn as it is written."), QStringLiteral("<i>Eve</i>"),
                QStringLiteral("en"), {QStringLiteral("society")}, 2),
        article(QStringLiteral("서울의 작은 서점들"), QStringLiteral("골목마다 숨어 있는 책방을 찾아다닌 기록."),
                QStringLiteral("김하늘"), QStringLiteral("ko"), {QStringLiteral("culture")}, 5),
    };
}

QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, resolved(Palette::faint(), DesktopAppearance::shared().appearance()));
    label->setPalette(palette);
    return label;
}

QFrame *box(QWidget *content, int minimumHeight = 0)
{
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    frame->setMinimumHeight(minimumHeight);
    return frame;
}

QListView *articleList(const QList<PellarKit::XArticle> &articles, std::optional<QString> reader, int selectedRow)
{
    auto *list = new QListView;
    auto *model = new ArticleListModel(list);
    model->setArticles(articles, std::move(reader));
    list->setModel(model);
    list->setItemDelegate(new ArticleRowDelegate(list));
    list->setResizeMode(QListView::Adjust);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (selectedRow >= 0)
        list->setCurrentIndex(model->index(selectedRow));
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pellarx-gallery"));
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption appearanceOption(QStringLiteral("appearance"), QStringLiteral("light or dark"),
                                        QStringLiteral("appearance"));
    QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("interface language"),
                                      QStringLiteral("language"), QStringLiteral("en"));
    QCommandLineOption outputOption(QStringLiteral("output"), QStringLiteral("save a PNG and quit"),
                                    QStringLiteral("file"));
    parser.addOptions({appearanceOption, languageOption, outputOption});
    parser.process(app);

    ReadingFonts::registerReadingFonts();
    if (auto language = PellarKit::AppLanguage::fromRawValue(parser.value(languageOption)))
        PellarKit::L10n::setLanguage(*language);
    auto &desktop = DesktopAppearance::shared();
    if (parser.isSet(appearanceOption))
        desktop.setOverride(parser.value(appearanceOption) == u"dark" ? Appearance::dark : Appearance::light);
    QApplication::setPalette(Palette::qtPalette(desktop.appearance()));
    styleProgram();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Pellar X gallery"));
    window.setAutoFillBackground(true);
    auto *grid = new QGridLayout(&window);
    grid->setContentsMargins(20, 16, 20, 16);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(6);

    // Column 1: buttons, heading, marks, state messages.
    auto *left = new QVBoxLayout;
    left->setSpacing(8);
    left->addWidget(caption(QStringLiteral("Primary: enabled, disabled · Secondary: enabled, disabled")));
    auto *primary = new QPushButton(PellarKit::L("error.retry"));
    ButtonStyle::apply(*primary, ButtonStyle::Role::primary);
    auto *primaryOff = new QPushButton(PellarKit::L("error.retry"));
    ButtonStyle::apply(*primaryOff, ButtonStyle::Role::primary);
    primaryOff->setEnabled(false);
    auto *secondary = new QPushButton(PellarKit::L("cancel"));
    ButtonStyle::apply(*secondary, ButtonStyle::Role::secondary);
    auto *secondaryOff = new QPushButton(PellarKit::L("cancel"));
    ButtonStyle::apply(*secondaryOff, ButtonStyle::Role::secondary);
    secondaryOff->setEnabled(false);
    for (auto *button : {primary, primaryOff, secondary, secondaryOff})
        left->addWidget(button);
    left->addWidget(caption(QStringLiteral("ListHeading with and without hint")));
    left->addWidget(new ListHeading(QStringLiteral("Featured"), QStringLiteral("Picked by the editors this week")));
    left->addWidget(new ListHeading(QStringLiteral("Latest")));
    left->addWidget(caption(QStringLiteral("AppMark 52 and 32")));
    auto *marks = new QHBoxLayout;
    marks->addWidget(new AppMark(52, QStringLiteral("AppMark")));
    marks->addWidget(new AppMark(32, QStringLiteral("PellarMark")));
    marks->addStretch(1);
    left->addLayout(marks);
    left->addWidget(caption(QStringLiteral("Every symbol, in the muted colour")));
    auto *symbols = new QGridLayout;
    symbols->setSpacing(6);
    const QStringList drawings = QDir(QStringLiteral(":/pellarx/symbols")).entryList({QStringLiteral("*.svg")});
    const QColor muted = resolved(Palette::muted(), desktop.appearance());
    for (int i = 0; i < drawings.size(); ++i) {
        auto *symbol = new QLabel;
        const QString name = drawings[i].chopped(4);
        symbol->setPixmap(SymbolIcon::pixmap(name, 18, muted, window.devicePixelRatioF()));
        symbol->setToolTip(name);
        symbols->addWidget(symbol, i / 12, i % 12);
    }
    symbols->setColumnStretch(12, 1);
    left->addLayout(symbols);
    left->addWidget(caption(QStringLiteral("StateMessage: text only · ProblemView")));
    left->addWidget(box(new StateMessage(QStringLiteral("Nothing here yet."))), 1);
    left->addWidget(
        box(new ProblemView(std::make_exception_ptr(PellarKit::APIError(503, QStringLiteral("UNAVAILABLE"))), [] {})),
        2);
    grid->addLayout(left, 0, 0);

    // Column 2: rows.
    auto *middle = new QVBoxLayout;
    middle->setSpacing(8);
    middle->addWidget(caption(QStringLiteral("ArticleRow: list in English, first row selected in a focused list")));
    auto *focusedList = articleList(sampleArticles(), QStringLiteral("en"), 0);
    middle->addWidget(focusedList, 3);
    middle->addWidget(caption(QStringLiteral("Selected row in a list without focus; no language reported")));
    auto *otherList = articleList(sampleArticles().mid(1, 2), std::nullopt, 0);
    otherList->setFocusPolicy(Qt::NoFocus);
    middle->addWidget(otherList, 1);
    grid->addLayout(middle, 0, 1);

    // Column 3: skeletons, nothing open, toasts.
    auto *right = new QVBoxLayout;
    right->setSpacing(8);
    right->addWidget(caption(QStringLiteral("SkeletonRows (6) · SkeletonLines (5)")));
    auto *rows = new SkeletonRows(6, 12);
    rows->setFixedHeight(SkeletonRows::topPadding + 6 * SkeletonRows::rowHeight);
    right->addWidget(rows);
    right->addWidget(new SkeletonLines(5));
    right->addWidget(caption(QStringLiteral("SkeletonPaper")));
    auto *paper = new SkeletonPaper;
    paper->setFixedHeight(270);
    right->addWidget(box(paper));
    right->addWidget(caption(QStringLiteral("NothingOpen with toasts: plain, with undo")));
    auto *nothing = new NothingOpen;
    nothing->setMinimumHeight(330);
    right->addWidget(box(nothing), 1);
    grid->addLayout(right, 0, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 4);
    grid->setColumnStretch(2, 4);

    // Two hosts over the placeholder: the undo toast above the plain one.
    auto *plain = new ToastHost(*nothing);
    plain->setToast(ToastHost::Item{QUuid::createUuid(), QStringLiteral("Link copied"), {}});
    auto *area = new QWidget(nothing);
    area->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *undoable = new ToastHost(*area, ToastHost::Timings{std::chrono::hours(1), std::chrono::hours(1), {}});
    auto placeArea = [nothing, area] { area->setGeometry(0, 0, nothing->width(), nothing->height() - 56); };
    QTimer::singleShot(0, &window, placeArea);
    undoable->setToast(
        ToastHost::Item{QUuid::createUuid(),
                        QStringLiteral("Mira Holt is hidden. Their articles no longer show in your feed."), [] {}});
    if (parser.isSet(outputOption)) {
        plain->setToast(std::nullopt);
        plain->deleteLater();
        auto *still = new ToastHost(*nothing, ToastHost::Timings{std::chrono::hours(1), std::chrono::hours(1), {}});
        still->setToast(ToastHost::Item{QUuid::createUuid(), QStringLiteral("Link copied"), {}});
    }

    window.resize(1500, 940);
    window.show();
    window.activateWindow();
    focusedList->setFocus();
    QTimer::singleShot(0, &window, placeArea);

    if (parser.isSet(outputOption)) {
        const QString file = parser.value(outputOption);
        QTimer::singleShot(900, &window, [&window, file, placeArea] {
            placeArea();
            window.grab().save(file);
            QCoreApplication::quit();
        });
    }
    return app.exec();
}
