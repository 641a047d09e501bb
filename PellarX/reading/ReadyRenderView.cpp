#include "ReadyRenderView.h"

#include <Scrivlet/render/MarkdownRenderView.h>
#include <Scrivlet/render/MarkdownRenderViewController.h>
#include <Scrivlet/web/MarkdownWebPage.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QCoreApplication>
#include <QWebEngineSettings>

namespace PellarX {

namespace {

// What a warm-up renders: a little of everything an article holds, so that
// the page's parser, highlighter and layout code is compiled before the
// reader opens one.
const char *const warmUpText = R"(# Reading notes

A paragraph with *emphasis*, **strong words**, `inline code`, a [link](https://example.com)
and a footnote-like aside — with “quotes” and an ellipsis...

## Lists and tasks

- one item
- another, with `code`
  1. nested
  2. and numbered

- [x] a finished task
- [ ] an open one

> A quotation that runs over a line or two, so that it wraps
> in the column like the quotations of an article.

| Command | What it does |
|---|---|
| `ls -la` | lists a folder |
| `grep -rn` | searches files |

```sh
for file in *.md; do
  grep -n "TODO" "$file" | sed 's/^/  /'
done
```

```python
def words(text: str) -> int:
    return len([w for w in text.split() if w])
```

```js
const total = items.reduce((sum, item) => sum + item.size, 0);
```

Inline maths such as $e^{i\pi} + 1 = 0$ and a last paragraph.
)";

// Renders of the warm-up text before the view counts as warm.
constexpr int warmUpRounds = 3;

bool isSound(Scrivlet::MarkdownRenderView &view)
{
    Scrivlet::MarkdownRenderViewController *controller = view.controller();
    Scrivlet::MarkdownWebView *webView = controller->webView();
    return controller->isRendererReady() && webView->markdownPage() && webView->markdownPage()->isShowingRenderPage()
        && webView->page()->renderProcessPid() > 0;
}

} // namespace

ReadyRenderView &ReadyRenderView::shared()
{
    static ReadyRenderView *instance = [] {
        auto *made = new ReadyRenderView;
        // Web views must go while the application still runs.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, made, &ReadyRenderView::drop);
        return made;
    }();
    return *instance;
}

ReadyRenderView::~ReadyRenderView() { drop(); }

void ReadyRenderView::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        drop();
}

void ReadyRenderView::prepare(const Scrivlet::MarkdownRenderOptions &options, const QString &key)
{
    if (!m_enabled || m_view || m_inUse > 0)
        return;
    auto *view = new Scrivlet::MarkdownRenderView(QString(), options, {}, Scrivlet::MarkdownRenderPackages::standard());
    view->controller()->webView()->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    keep(view, key, State::loading);
}

Scrivlet::MarkdownRenderView *ReadyRenderView::take(const QString &key)
{
    if (!m_view)
        return nullptr;
    // A view still warming or emptying can be taken: the page does what it
    // is asked in order, and the taker drops what the page said before.
    if (m_key != key || m_state == State::loading || !isSound(*m_view)) {
        discard();
        return nullptr;
    }
    Scrivlet::MarkdownRenderView *view = m_view;
    m_view = nullptr;
    ++m_stay;
    view->setOnEvent({});
    ++m_inUse;
    return view;
}

void ReadyRenderView::giveBack(Scrivlet::MarkdownRenderView *view, const QString &key)
{
    if (m_inUse > 0)
        --m_inUse;
    if (!view)
        return;
    view->setOnEvent({});
    // Another article still holds a view: this one would only wait beside it.
    if (!m_enabled || m_inUse > 0 || !isSound(*view)) {
        // At once, as the closed article's own child would have gone.
        delete view;
        return;
    }
    discard();
    keep(view, key, State::emptying);
    empty();
}

void ReadyRenderView::drop()
{
    ++m_stay;
    delete m_view.data();
    m_view = nullptr;
}

void ReadyRenderView::discard()
{
    ++m_stay;
    if (m_view)
        m_view->deleteLater();
    m_view = nullptr;
}

void ReadyRenderView::keep(Scrivlet::MarkdownRenderView *view, const QString &key, State state)
{
    m_view = view;
    m_key = key;
    m_state = state;
    const quint64 stay = ++m_stay;
    auto rounds = std::make_shared<int>(0);
    view->setOnEvent([this, stay, rounds](const Scrivlet::MarkdownRenderEvent &event) {
        if (stay != m_stay || !m_view)
            return;
        switch (event.kind()) {
        case Scrivlet::MarkdownRenderEvent::Kind::error:
            // A page that failed or whose process died is not handed out.
            discard();
            return;
        case Scrivlet::MarkdownRenderEvent::Kind::ready:
            if (m_state == State::loading) {
                m_state = State::warming;
                m_view->setMarkdown(QString::fromUtf8(warmUpText));
            }
            return;
        case Scrivlet::MarkdownRenderEvent::Kind::rendered:
            if (m_state != State::warming || m_view->markdown().isEmpty())
                return;
            if (++*rounds < warmUpRounds) {
                m_view->setMarkdown(QString());
                m_view->setMarkdown(QString::fromUtf8(warmUpText));
            } else {
                m_state = State::emptying;
                empty();
            }
            return;
        default:
            return;
        }
    });
}

void ReadyRenderView::empty()
{
    // An empty text is a whole render of nothing: the document and what the
    // page kept for it go. The page's answer to a question asked after it
    // comes after everything it said before.
    m_view->setMarkdown(QString());
    const quint64 stay = m_stay;
    m_view->controller()->contentHeight([this, stay](double) {
        if (stay != m_stay || !m_view || m_state != State::emptying)
            return;
        m_state = State::clean;
        emit viewReady();
    });
}

} // namespace PellarX
