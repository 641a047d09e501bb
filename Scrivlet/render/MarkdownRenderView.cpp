#include "MarkdownRenderView.h"

#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <utility>

namespace Scrivlet {

MarkdownRenderView::MarkdownRenderView(const QString &markdown, MarkdownRenderOptions options, EventHandler onEvent,
                                       QWidget *parent)
    : MarkdownRenderView(markdown, std::move(options), std::move(onEvent), MarkdownRenderPackages::standard(), parent)
{
}

MarkdownRenderView::MarkdownRenderView(const QString &markdown, MarkdownRenderOptions options, EventHandler onEvent,
                                       MarkdownRenderPackages packages, QWidget *parent)
    : QWidget(parent)
    , m_controller(new MarkdownRenderViewController(std::move(options), std::nullopt, std::move(packages), this))
    , m_lastMarkdown(markdown)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_controller);
    setFocusProxy(m_controller);
    m_controller->setOnEvent(std::move(onEvent));
    m_controller->render(markdown);
}

MarkdownRenderView::~MarkdownRenderView() = default;

void MarkdownRenderView::setMarkdown(const QString &markdown)
{
    // Canonically equivalent texts are the same document: nothing to send.
    if (markdown == m_lastMarkdown
        || markdown.normalized(QString::NormalizationForm_C) == m_lastMarkdown.normalized(QString::NormalizationForm_C))
        return;
    const QString previous = std::exchange(m_lastMarkdown, markdown);
    if (const auto rest = appendedText(previous, markdown))
        m_controller->appendChunk(*rest, false);
    else
        m_controller->render(markdown);
}

void MarkdownRenderView::setOnEvent(EventHandler onEvent) { m_controller->setOnEvent(std::move(onEvent)); }

std::optional<QString> MarkdownRenderView::appendedText(const QString &previous, const QString &text)
{
    if (previous.isEmpty())
        return std::nullopt;
    QTextBoundaryFinder inText(QTextBoundaryFinder::Grapheme, text);
    // The usual case, text that grew at its end: the clusters of previous
    // are those of text up to a cluster boundary at previous's end.
    if (text.startsWith(previous)) {
        inText.setPosition(previous.size());
        if (inText.isAtBoundary())
            return text.mid(previous.size());
    }
    QTextBoundaryFinder inPrevious(QTextBoundaryFinder::Grapheme, previous);
    inText.toStart();
    qsizetype previousStart = 0;
    qsizetype textStart = 0;
    for (;;) {
        const qsizetype previousEnd = inPrevious.toNextBoundary();
        if (previousEnd < 0)
            return text.mid(textStart);
        const qsizetype textEnd = inText.toNextBoundary();
        if (textEnd < 0)
            return std::nullopt;
        const QStringView previousCluster = QStringView(previous).mid(previousStart, previousEnd - previousStart);
        const QStringView textCluster = QStringView(text).mid(textStart, textEnd - textStart);
        if (previousCluster != textCluster
            && previousCluster.toString().normalized(QString::NormalizationForm_C)
                != textCluster.toString().normalized(QString::NormalizationForm_C))
            return std::nullopt;
        previousStart = previousEnd;
        textStart = textEnd;
    }
}

} // namespace Scrivlet
