#include "LegalView.h"

#include <PellarX/components/ProblemView.h>
#include <PellarX/components/ReadingColumn.h>
#include <PellarX/components/SkeletonPaper.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/ReadingFonts.h>
#include <PellarX/look/TextStyles.h>
#include <PellarX/model/AppModel.h>
#include <PellarX/reading/MarkdownBody.h>

#include <Scrivlet/render/MarkdownRenderView.h>

#include <PellarKit/client/CancellationError.h>
#include <PellarKit/localization/Format.h>
#include <PellarKit/localization/L10n.h>

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace PellarX {

using PellarKit::L;

namespace {

// The documents' own options, but scrolling inside the body's view: a web
// view as tall as a long document stops painting. The space below the
// column is the page's own, so it scrolls with the text.
Scrivlet::MarkdownRenderOptions bodyOptions(ContentLanguage language)
{
    Scrivlet::MarkdownRenderOptions options
        = MarkdownBody::documentOptions(language, DesktopAppearance::shared().appearance());
    options.isScrollEnabled = true;
    options.contentPadding.setBottom(56);
    return options;
}

} // namespace

QString LegalView::kindTitle(PellarKit::LegalKind kind)
{
    return kind == PellarKit::LegalKind::terms ? L("settings.terms") : L("settings.privacy");
}

QString LegalView::pageTitle(PellarKit::LegalKind kind, const QString &locale)
{
    if (const auto language = PellarKit::AppLanguage::fromRawValue(locale)) {
        const PellarKit::L10n::Override scope(*language);
        return kindTitle(kind);
    }
    return kindTitle(kind);
}

ContentLanguage LegalView::contentLanguage(const QString &locale, const QString &markdown)
{
    if (const auto language = ContentLanguage::fromRawValue(locale))
        return *language;
    return ContentLanguage::detect(markdown, PellarKit::L10n::language());
}

LegalView::LegalView(AppModel &model, PellarKit::LegalKind kind, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_kind(kind)
    , m_stack(new QStackedWidget)
    , m_placeholder(new SkeletonPaper)
{
    setObjectName(QStringLiteral("legalView-") + kind.rawValue());
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    m_stack->addWidget(m_placeholder);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &LegalView::sync);
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this, &LegalView::sync);
    sync();
    load();
}

LegalView::~LegalView() { m_stop.request_stop(); }

void LegalView::load() { run(this); }

QCoro::Task<void> LegalView::run(QPointer<LegalView> view)
{
    auto notes = view->m_model.notes();
    const auto kind = view->m_kind;
    const auto stop = view->m_stop.get_token();
    std::optional<PellarKit::LegalDocument> document;
    std::exception_ptr failure;
    try {
        document = co_await notes.legal(kind, stop);
    } catch (const PellarKit::CancellationError &) {
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!view)
        co_return;
    if (document) {
        view->m_document = std::move(document);
        view->m_failure = nullptr;
        view->showDocument();
    } else if (!view->m_document) {
        // With a document on screen, a failed reload changes nothing.
        view->m_failure = failure;
        if (view->m_problem) {
            view->m_stack->removeWidget(view->m_problem);
            view->m_problem->deleteLater();
        }
        view->m_problem = new ProblemView(failure, [view] {
            if (view)
                view->load();
        });
        view->m_stack->addWidget(view->m_problem);
        view->m_stack->setCurrentWidget(view->m_problem);
    }
    view->sync();
}

void LegalView::showDocument()
{
    const auto &document = *m_document;
    const QString title = pageTitle(m_kind, document.locale);
    const ContentLanguage language = contentLanguage(document.locale, document.markdown);

    // The heading and meta line stay above the body, which scrolls inside
    // its own view: a web view as tall as a long document stops painting.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("legalPage"));
    auto *column = new QWidget;
    auto *header = new QVBoxLayout(column);
    header->setContentsMargins(0, 36, 0, 0);
    header->setSpacing(0);
    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("legalTitle"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setFont(ReadingFonts::serifFont(28, QFont::DemiBold));
    heading->setAccessibleDescription(QStringLiteral("heading"));
    auto *meta = new QLabel(
        L("legal.meta",
          {{"version", QString::number(document.version)}, {"date", PellarKit::Format::date(document.publishedAt)}}));
    meta->setObjectName(QStringLiteral("legalMeta"));
    meta->setTextFormat(Qt::PlainText);
    meta->setFont(TextStyles::callout());
    header->addWidget(heading);
    header->addSpacing(10);
    header->addWidget(meta);
    header->addSpacing(26);

    auto *body = new Scrivlet::MarkdownRenderView(document.body(title), bodyOptions(language), {});
    body->setObjectName(QStringLiteral("legalBody"));
    body->setMinimumHeight(200);
    auto *bodyColumn = new ReadingColumn(720, body);
    bodyColumn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ReadingColumn(720, column));
    layout->addWidget(bodyColumn, 1);

    if (m_page) {
        m_stack->removeWidget(m_page);
        m_page->deleteLater();
    }
    m_page = page;
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    if (m_problem) {
        m_stack->removeWidget(m_problem);
        m_problem->deleteLater();
        m_problem = nullptr;
    }
}

void LegalView::sync()
{
    const Appearance appearance = DesktopAppearance::shared().appearance();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, resolved(Palette::paper(), appearance));
    setPalette(palette);
    setWindowTitle(kindTitle(m_kind));
    if (!m_page)
        return;
    if (auto *heading = m_page->findChild<QLabel *>(QStringLiteral("legalTitle"))) {
        QPalette ink = heading->palette();
        ink.setColor(QPalette::WindowText, resolved(Palette::ink(), appearance));
        heading->setPalette(ink);
    }
    if (auto *meta = m_page->findChild<QLabel *>(QStringLiteral("legalMeta"))) {
        QPalette muted = meta->palette();
        muted.setColor(QPalette::WindowText, resolved(Palette::muted(), appearance));
        meta->setPalette(muted);
    }
}

} // namespace PellarX
