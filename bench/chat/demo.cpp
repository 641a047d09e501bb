// A chat transcript streaming in, to look at: a user's question, reasoning,
// then an answer with a list and code, in light or dark.
//
//   scrivlet-chat-demo [--dark] [--shot-thinking FILE.png] [--shot FILE.png]
//
// --shot-thinking saves the window while the reasoning streams in; with
// --shot the window is saved once the answer is complete, and the program
// ends.
#include <Scrivlet/chat/MarkdownChatRenderProxy.h>
#include <Scrivlet/chat/MarkdownChatRenderView.h>
#include <Scrivlet/core/MarkdownRenderKit.h>
#include <Scrivlet/style/MarkdownTheme.h>

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <memory>

#include <unistd.h>

using namespace Scrivlet;
using namespace Qt::StringLiterals;

namespace {

using Message = MarkdownChatMessage;

const QString reasoningText = u"The reader asks how the view keeps up with a fast stream. Chunks arrive many "
                              u"times a second; sending each one to the page would be wasteful, so they are "
                              u"merged and flushed about thirty times a second."_s;
// The two texts together set the length of the show: 9 characters every 25 ms, or about 360 a
// second.
const QString answerText
    = u"The view **merges chunks** that arrive close together:\n\n"
      u"1. Every chunk lands in the host's copy of the conversation at once.\n"
      u"2. The page receives the merged text once per interval.\n"
      u"3. A final chunk is sent without waiting.\n\n"
      u"```cpp\ncontroller.appendChunk(text, id, isFinal);\n```\n\n"
      u"If the page's process dies, the whole conversation is handed to the new page, "
      u"so nothing is lost and nothing appears twice. See the [notes](https://example.com/notes)."_s;

} // namespace

int main(int argc, char **argv)
{
    // The engine accepts custom URL schemes only before the application object exists.
    MarkdownRenderKit::registerUrlSchemes();
    // Chromium does not run as root with its sandbox on. The variable has to be set before the
    // engine starts.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool dark = args.contains(u"--dark"_s);
    // An empty path means no picture. indexOf() gives -1 for a missing flag, and a flag in last
    // place has no value after it: with the arguments program, --shot, a.png the flag is at 1 and
    // the path at 2, below the size of 3.
    const qsizetype shotAt = args.indexOf(u"--shot"_s);
    const QString shot = shotAt > 0 && shotAt + 1 < args.size() ? args[shotAt + 1] : QString();
    const qsizetype thinkingAt = args.indexOf(u"--shot-thinking"_s);
    const QString thinkingShot = thinkingAt > 0 && thinkingAt + 1 < args.size() ? args[thinkingAt + 1] : QString();

    using A = MarkdownChatMessageAction;
    const auto scheme = dark ? MarkdownRenderOptions::ColorScheme::dark : MarkdownRenderOptions::ColorScheme::light;
    MarkdownRenderOptions render(scheme, MarkdownTheme::system(), {}, true,
                                 MarkdownColor(QColor(u"#ffffff"_s), QColor(u"#1e1e20"_s)), QMarginsF(24, 20, 24, 20),
                                 0, u"Copy"_s, u"Copied"_s, u"Copy failed"_s, 0.1,
                                 MarkdownRenderOptions::MarkdownConfig(false, true, true, false, true, true, true),
                                 MarkdownRenderOptions::StreamingMode::incremental, 15, false, 0.8, 1.6);
    MarkdownChatRenderOptions options(
        std::move(render), MarkdownChatRenderOptions::AutoScrollBehavior::nearBottom, true, 48,
        MarkdownChatRenderOptions::StreamingPresentation::smooth, 18, MarkdownRenderOptions::Width::fraction(1, 760),
        MarkdownRenderOptions::Width::fraction(0.75, 560),
        MarkdownChatMessageActionConfiguration(true, {A::copy, A::retry}, {A::edit}, u"Copy response"_s, u"Copied"_s,
                                               u"Try again"_s, u"Edit message"_s));

    QList<Message> messages
        = {Message(u"u1"_s, Message::Role::user, u"How does the chat view keep up with a fast stream?"_s,
                   Message::Status::completed),
           Message(u"a1"_s, Message::Role::assistant, QString(), Message::Status::streaming)};
    // Declared before the view and so destroyed after it, like the message list; the view's timer,
    // which writes to that list, is gone by then.
    MarkdownChatRenderProxy proxy;
    MarkdownChatRenderView view(messages, options, &proxy, {});
    view.setWindowTitle(u"Chat transcript"_s);
    view.resize(820, 900);
    view.show();

    // The host keeps the list and hands the whole of it over as it grows.
    auto shown = std::make_shared<qsizetype>(0);
    auto timer = new QTimer(&view);
    timer->setInterval(25);
    // Each tick moves one position through the reasoning and the answer laid end to end. The
    // position is shared through a pointer because the lambda's own copies are const. The list is
    // captured by reference and belongs to main(), which stays in app.exec() while ticks arrive.
    QObject::connect(timer, &QTimer::timeout, &view, [&view, &messages, shown, timer, shot, thinkingShot] {
        Message &answer = messages[1];
        const qsizetype total = reasoningText.size() + answerText.size();
        // A third message means the follow-up question is in and the show is over.
        if (messages.size() > 2) {
            timer->stop();
            return;
        }
        *shown = std::min(total, *shown + 9);
        // The window is as wide as one step, so exactly one tick falls into it. With 210
        // characters of reasoning it covers 140 to 148: the tick at 135 is too early, 144 hits,
        // and 153 is past it.
        if (!thinkingShot.isEmpty() && *shown >= reasoningText.size() * 2 / 3
            && *shown < reasoningText.size() * 2 / 3 + 9) {
            // Streaming halts for 400 ms so that the page can draw this state before it is
            // grabbed. The current tick still runs to its end and hands its text over.
            timer->stop();
            QTimer::singleShot(400, &view, [&view, thinkingShot, timer] {
                view.grab().save(thinkingShot);
                timer->start();
            });
        }
        answer.reasoning = reasoningText.left(*shown);
        // The answer starts where the reasoning ends: with 210 characters of reasoning, position
        // 216 shows the first 6 of the answer. Until then it is empty.
        answer.markdown = *shown > reasoningText.size() ? answerText.left(*shown - reasoningText.size()) : QString();
        // The position is capped at the total, so this equality is met even when the last step is
        // shorter than 9. The completed status goes out with the last of the text in the
        // setMessages() below.
        if (*shown == total) {
            answer.status = Message::Status::completed;
            timer->stop();
            QTimer::singleShot(600, &view, [&view, &messages] {
                messages.append(
                    Message(u"u2"_s, Message::Role::user, u"Thanks, that helps."_s, Message::Status::completed));
                view.setMessages(messages);
            });
            if (!shot.isEmpty()) {
                // Later than the 600 ms of the follow-up question, so the picture includes that
                // message too.
                QTimer::singleShot(1500, &view, [&view, shot] {
                    view.grab().save(shot);
                    QApplication::quit();
                });
            }
        }
        view.setMessages(messages);
    });
    // The view gets 1.5 seconds to come up before the first tick. The empty qOverload picks
    // start() without an argument, which keeps the 25 ms interval set above.
    QTimer::singleShot(1500, timer, qOverload<>(&QTimer::start));
    return app.exec();
}
