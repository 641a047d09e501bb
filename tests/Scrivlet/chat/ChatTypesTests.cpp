/*
 * Checks the chat value types, mostly without a web page: how messages and options turn into the
 * JSON the page receives, which defaults they carry, and how a proxy behaves when no controller is
 * behind it. The JSON is compared as compact text or value by value, so the expected strings spell
 * out the format the page is given. Only the proxy test starts a harness, to let a controller die
 * while the proxy still refers to it.
 */
#include "ChatHarness.h"

#include <Scrivlet/chat/ChatRendererBridge.h>
#include <Scrivlet/chat/MarkdownChatMessage.h>
#include <Scrivlet/chat/MarkdownChatRenderProxy.h>

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using namespace ScrivletTest;

namespace {

using Message = MarkdownChatMessage;
using Width = MarkdownRenderOptions::Width;

// QJsonObject keeps its keys sorted, so the text does not depend on the order of insertion.
// Expected strings must list their keys alphabetically.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

TEST(ChatTypesTests, messagesTravelAsFiveTextsAndCompareEveryField)
{
    const QUuid uuid = QUuid::fromString(u"{1b4e28ba-2fa1-11d2-883f-0016d3cca427}"_s);
    const Message fromUuid(uuid, Message::Role::assistant, u"Hi"_s, Message::Status::streaming);
    // The id made from a UUID is in upper case and without braces.
    EXPECT_EQ(fromUuid.id, u"1B4E28BA-2FA1-11D2-883F-0016D3CCA427"_s);
    EXPECT_EQ(fromUuid.reasoning, QString());
    EXPECT_EQ(compact(fromUuid.pageObject()),
              uR"({"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427","markdown":"Hi","reasoning":"","role":"assistant",)"
              uR"("status":"streaming"})"_s);
    const Message thinking(u"m"_s, Message::Role::user, u"x"_s, u"because"_s, Message::Status::completed);
    Message other = thinking;
    EXPECT_EQ(other, thinking);
    other.reasoning = u"since"_s;
    EXPECT_NE(other, thinking);

    // An unknown word, a known word with a capital letter and an empty text all give nothing: raw
    // values have to match exactly.
    for (const char16_t *word : {u"share", u"Copy", u""})
        EXPECT_FALSE(MarkdownChatMessageAction::fromRawValue(QString::fromUtf16(word)))
            << QString::fromUtf16(word).toStdString();
    EXPECT_EQ(MarkdownChatMessageAction::fromRawValue(u"edit"_s), MarkdownChatMessageAction::edit);
}

TEST(ChatTypesTests, chatOptionsBecomeThePagesChatObject)
{
    MarkdownChatRenderOptions options = chatTestOptions();
    EXPECT_DOUBLE_EQ(options.revealDelay, 0.22);
    EXPECT_DOUBLE_EQ(options.chunkCoalescingInterval, 1.0 / 30);
    EXPECT_TRUE(options.reasoning.isEnabled);
    EXPECT_EQ(options.reasoning.tags,
              QStringList({u"think"_s, u"thinking"_s, u"thought"_s, u"reasoning"_s, u"reason"_s}));
    // The option is in seconds and the page's value in milliseconds, so 0.22 becomes 220.
    EXPECT_EQ(options.pageObject().value(u"playoutLagMs"_s).toDouble(), 220);

    struct Case {
        Width width;
        const char16_t *css;
    };
    // Points become px, a fraction becomes a percentage, and a cap wraps both in min(). Numbers
    // are written with all their digits: 0.29 times 100 is 28.999999999999996 in double arithmetic
    // and is not rounded to 29.
    const Case widths[] = {{Width::points(720), u"720.0px"},
                           {Width::full(), u"100%"},
                           {Width::fraction(0.5, 800), u"min(50.0%, 800.0px)"},
                           {Width::fraction(0.29), u"28.999999999999996%"}};
    for (const Case &c : widths) {
        options.maxMessageWidth = c.width;
        EXPECT_EQ(options.pageObject().value(u"maxMessageWidth"_s).toString(), QString::fromUtf16(c.css));
    }

    // A negative delay is sent as 0, while the option itself keeps its value.
    options.revealDelay = -1;
    const QJsonObject chat = options.pageObject();
    EXPECT_EQ(chat.value(u"playoutLagMs"_s).toDouble(), 0);
    EXPECT_EQ(chat.value(u"messageSpacing"_s).toString(), u"16.0px"_s);
    EXPECT_EQ(chat.value(u"userMessageMaxWidth"_s).toString(), u"min(80.0%, 720.0px)"_s);
    EXPECT_EQ(compact(chat.value(u"messageActions"_s).toObject()),
              uR"({"assistant":["copy","retry"],"enabled":true,"labels":{"copied":"Copied","copy":"Copy response",)"
              uR"("edit":"Edit message","retry":"Try again"},"user":["edit"]})"_s);
    EXPECT_EQ(chat.value(u"reasoning"_s).toObject().value(u"labels"_s).toObject().value(u"done"_s).toString(),
              options.reasoning.completedLabel);
    // The page configuration carries the same object unchanged under "chat".
    EXPECT_EQ(ChatRendererBridge::pageConfiguration(options).value(u"chat"_s).toObject(), chat);

    // The interaction accessor changes the render options' policies and
    // nothing else.
    const QJsonObject before = ChatRendererBridge::pageConfiguration(options);
    MarkdownInteractionOptions interaction = options.interaction();
    interaction.links = MarkdownInteractionPolicy::disabled;
    options.setInteraction(interaction);
    EXPECT_EQ(options.renderOptions.interaction.links, MarkdownInteractionPolicy::disabled);
    QJsonObject after = ChatRendererBridge::pageConfiguration(options);
    EXPECT_NE(after.value(u"interaction"_s), before.value(u"interaction"_s));
    // With the old interaction put back, the two configurations must be equal; a difference that
    // remains would be a side effect of setInteraction.
    after.insert(u"interaction"_s, before.value(u"interaction"_s));
    EXPECT_EQ(after, before);
}

TEST(ChatTypesTests, aProxyWithoutControllerAnswersZeroAndIgnoresCalls)
{
    MarkdownChatRenderProxy proxy;
    double height = -1;
    proxy.scrollToBottom(true);
    proxy.finishReasoning(u"m1"_s);
    // Without a controller the callback runs before contentHeight returns, so the check needs no
    // wait.
    proxy.contentHeight([&](double h) { height = h; });
    EXPECT_EQ(height, 0);
    {
        // The controller dies with the harness at the end of this block. The proxy does not keep
        // it alive and must answer null afterwards.
        ChatHarness harness(chatTestOptions(), recordingChatPage());
        proxy.setViewController(&harness.controller());
    }
    EXPECT_EQ(proxy.viewController(), nullptr);
    // Set back to -1, or the 0 from the first call would let the check pass even if the callback
    // never ran.
    height = -1;
    proxy.contentHeight([&](double h) { height = h; });
    EXPECT_EQ(height, 0);
}
