// Streaming and loading figures of the chat view in the real web engine,
// each beside its floor in the same run (see bench/README.md).

#include "../common/Waiting.h"

#include <Scrivlet/chat/MarkdownChatRenderViewController.h>
#include <Scrivlet/core/MarkdownRenderKit.h>
#include <Scrivlet/render/MarkdownRenderViewController.h>
#include <Scrivlet/style/MarkdownTheme.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QWebEnginePage>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

using namespace Scrivlet;
using namespace Qt::StringLiterals;

namespace {

// Asks every 2 ms: a chunk's render is a few milliseconds.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 120000)
{
    return BenchWaiting::waitUntil(condition, timeoutMs, 2);
}

using BenchWaiting::pause;

// chatOptions() builds on these same options, so the chat and the plain document it is measured
// against render Markdown under the same settings.
MarkdownRenderOptions renderOptions()
{
    return MarkdownRenderOptions(MarkdownRenderOptions::ColorScheme::light, MarkdownTheme::system(), {}, true,
                                 MarkdownColor(QColor(Qt::white)), QMarginsF(20, 16, 20, 16), 0, u"Copy"_s, u"Copied"_s,
                                 u"Copy failed"_s, 0.1,
                                 MarkdownRenderOptions::MarkdownConfig(false, true, true, false, true, true, true),
                                 MarkdownRenderOptions::StreamingMode::incremental, 16, false, 0.8, 1.6);
}

MarkdownChatRenderOptions chatOptions()
{
    using A = MarkdownChatMessageAction;
    return MarkdownChatRenderOptions(
        renderOptions(), MarkdownChatRenderOptions::AutoScrollBehavior::nearBottom, true, 48,
        MarkdownChatRenderOptions::StreamingPresentation::immediate, 16, MarkdownRenderOptions::Width::full(),
        MarkdownRenderOptions::Width::fraction(0.8, 720),
        MarkdownChatMessageActionConfiguration(true, {A::copy, A::retry}, {A::edit}, u"Copy"_s, u"Copied"_s, u"Retry"_s,
                                               u"Edit"_s));
}

// Even numbers give a short question, odd ones a longer answer with a heading, a list and a code
// block; main() assigns the roles by the same parity. arg() fills in every %1, so
// messageMarkdown(3) carries a 3 in each place and no two messages are alike.
QString messageMarkdown(int i)
{
    if (i % 2 == 0)
        return u"Question %1: how does *this* part work, and what about `item_%1`?"_s.arg(i);
    return u"## Answer %1\n\nHere is a paragraph with **bold**, a [link](https://example.com/%1) and `code`.\n\n"
           u"- first point about %1\n- second point\n\n```cpp\nint value = %1;\nreturn value * 2;\n```\n\n"
           u"A closing paragraph that sums up answer %1.\n"_s.arg(i);
}

// Sorts its own copy, so the caller's samples keep their order. The list must not be empty. With
// an even count it takes the upper of the two middle values: 1, 2, 3, 4 gives index 2, which is 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A chat view on screen together with counts of the events it has sent. The counts only grow, so a
// caller notes one, starts something and waits for it to rise. The callback holds this, so a run
// has to stay where it was built. An error is printed at once, but ends the program only where
// main() looks at failed.
struct ChatRun {
    MarkdownChatRenderViewController controller{chatOptions()};
    int rendered = 0;
    int ready = 0;
    bool failed = false;
    ChatRun()
    {
        controller.setOnEvent([this](const MarkdownChatRenderEvent &event) {
            rendered += event.kind() == MarkdownChatRenderEvent::Kind::rendered;
            ready += event.kind() == MarkdownChatRenderEvent::Kind::ready;
            if (const auto *error = event.as<MarkdownChatRenderEvent::Error>()) {
                failed = true;
                std::fprintf(stderr, "chat error: %s\n", qPrintable(error->error.description()));
            }
        });
        controller.resize(900, 700);
        controller.show();
    }
};

// The plain document view used as the floor. It has the same window size as ChatRun, so both lay
// out for the same space, and the same rising count of rendered events.
struct DocumentRun {
    MarkdownRenderViewController controller{renderOptions()};
    int rendered = 0;
    bool ready = false;
    DocumentRun()
    {
        controller.setOnEvent([this](const MarkdownRenderEvent &event) {
            rendered += event.kind() == MarkdownRenderEvent::Kind::rendered;
            ready = ready || event.kind() == MarkdownRenderEvent::Kind::ready;
        });
        controller.resize(900, 700);
        controller.show();
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, as does the sandbox variable below: the engine takes both
    // in as it starts.
    MarkdownRenderKit::registerUrlSchemes();
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    int samples = 5;
    // Stops one short of the end, so a flag without a value is ignored. toInt() gives 0 for text
    // that is not a number, and max() turns that into 1; median() needs at least one sample.
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--samples")
            samples = std::max(1, QByteArray(argv[i + 1]).toInt());
    }
    QTextStream out(stdout);

    // 1. Streaming: 300 chunks within one second into one message.
    {
        // Lives only in this block, so its page is gone before the second measurement starts.
        ChatRun run;
        if (!waitFor([&] { return run.ready > 0; }))
            return 1;
        run.controller.setMessages({MarkdownChatMessage(u"m"_s, MarkdownChatMessage::Role::assistant, QString(),
                                                        MarkdownChatMessage::Status::streaming)});
        // Both baselines are read after the empty message has been handed over, so that the
        // differences below start from there.
        const quint64 before = run.controller.commandEvaluationCount();
        const int renderedBefore = run.rendered;
        QElapsedTimer clock;
        clock.start();
        // All chunks are timed against one clock, so a late chunk does not push back the rest;
        // those overdue follow without a pause. Chunk 150 is due once elapsed × 300 reaches
        // 150000, at 500 ms, and the last one just before 997 ms. Multiplying instead of dividing
        // avoids rounding.
        for (int i = 0; i < 300; ++i) {
            // Chunk i is due at i × 1000/300 ms.
            while (clock.elapsed() * 300 < qint64(i) * 1000)
                pause(1);
            run.controller.appendChunk(u"word%1 "_s.arg(i), u"m"_s, i == 299);
        }
        const qint64 spent = clock.elapsed();
        const quint64 evaluations = run.controller.commandEvaluationCount() - before;
        if (!waitFor([&] { return run.rendered > renderedBefore; }))
            return 1;
        // runJavaScript() delivers its result later through the callback. Waiting inside the
        // lambda lets it arrive while text and done, which the callback holds by reference, still
        // exist.
        const QString dom = [&] {
            QString text;
            bool done = false;
            run.controller.webView()->page()->runJavaScript(
                u"document.querySelector('[data-message-id=\"m\"] .md-chat-answer').textContent.trim()"_s,
                [&](const QVariant &v) {
                    text = v.toString();
                    done = true;
                });
            waitFor([&] { return done; });
            return text;
        }();
        // Every chunk ends in a space, so the mirror has one after the last word; both sides are
        // trimmed before they are compared. The words contain no Markdown, so the rendered text
        // should read the same as the source.
        const bool same = dom == run.controller.messages().first().markdown.trimmed();
        out << "## streaming: 300 chunks in " << spent << " ms\n\n"
            << "| figure | ours | floor | ratio |\n|---|---|---|---|\n"
            << "| page evaluations | " << evaluations << " | 35 (at most) | "
            << QString::number(evaluations / 35.0, 'f', 2) << " |\n| DOM text equals the mirror | "
            << (same ? "yes" : "NO") << " | yes | |\n\n";
        out.flush();
        // A text mismatch or a reported error fails the run. The evaluation ratio is for reading
        // only: 28 evaluations print as 0.80.
        if (!same || run.failed)
            return 1;
    }

    // 2. A transcript of 500 messages against the same Markdown as one
    // document; each sample on a page cleared and left alone before.
    {
        QList<MarkdownChatMessage> messages;
        QStringList parts;
        for (int i = 0; i < 500; ++i) {
            messages.append(MarkdownChatMessage(
                u"m%1"_s.arg(i), i % 2 ? MarkdownChatMessage::Role::assistant : MarkdownChatMessage::Role::user,
                messageMarkdown(i), MarkdownChatMessage::Status::completed));
            parts.append(messageMarkdown(i));
        }
        // The document holds the same text as the 500 messages. The blank line between parts keeps
        // one message's last paragraph from running into the next.
        const QString document = parts.join(u"\n\n"_s);
        ChatRun chat;
        DocumentRun doc;
        // Both views are up before anything is timed, so engine start-up is in neither figure.
        if (!waitFor([&] { return chat.ready > 0 && doc.ready; }))
            return 1;
        std::vector<double> chatTimes;
        std::vector<double> docTimes;
        // One round more than asked for: with 5 samples it runs six times and keeps the last five.
        for (int s = 0; s < samples + 1; ++s) {
            chat.controller.clear();
            doc.controller.clear();
            pause(300);
            QElapsedTimer t;
            // Read after the pause, so a rendered event that arrives in the 300 ms after clear()
            // is not mistaken for the one being timed.
            int before = chat.rendered;
            t.start();
            chat.controller.setMessages(messages);
            if (!waitFor([&] { return chat.rendered > before; }))
                return 1;
            const double chatMs = t.nsecsElapsed() / 1e6;
            // Gives the chat view time to finish what it still has to do, so that this does not
            // slow the document's turn.
            pause(300);
            before = doc.rendered;
            t.restart();
            doc.controller.render(document);
            if (!waitFor([&] { return doc.rendered > before; }))
                return 1;
            const double docMs = t.nsecsElapsed() / 1e6;
            if (s > 0) { // the first is a warm-up
                chatTimes.push_back(chatMs);
                docTimes.push_back(docMs);
            }
        }
        // Each round gives one time for each view, so both lists have the same length and neither
        // is empty.
        const double ours = median(chatTimes);
        const double floor = median(docTimes);
        // The ratio sets the two medians against each other: 260 ms over 200 ms prints as 1.30.
        // The minimum row shows the best round of each view, which other load on the machine
        // disturbs least.
        out << "## 500-message transcript (" << document.size() / 1024 << " KB of Markdown), " << samples
            << " samples\n\n| figure | chat setMessages | document render (floor) | ratio | limit |\n"
            << "|---|---|---|---|---|\n| median ms | " << QString::number(ours, 'f', 1) << " | "
            << QString::number(floor, 'f', 1) << " | " << QString::number(ours / floor, 'f', 2) << " | 1.30 |\n"
            << "| minimum ms | " << QString::number(*std::min_element(chatTimes.begin(), chatTimes.end()), 'f', 1)
            << " | " << QString::number(*std::min_element(docTimes.begin(), docTimes.end()), 'f', 1) << " | | |\n";
        out.flush();
        // Only a reported error, or a timeout further up, changes the exit code. The 1.30 limit is
        // printed beside the ratio for the reader to compare.
        if (chat.failed)
            return 1;
    }
    return 0;
}
