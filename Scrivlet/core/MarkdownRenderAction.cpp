#include "MarkdownRenderAction.h"

namespace Scrivlet {

MarkdownRenderAction MarkdownRenderAction::linkTapped(QUrl url)
{
    return MarkdownRenderAction(LinkTapped{std::move(url)});
}

MarkdownRenderAction MarkdownRenderAction::codeCopied(QString text, std::optional<QString> language)
{
    return MarkdownRenderAction(CodeCopied{std::move(text), std::move(language)});
}

MarkdownRenderAction MarkdownRenderAction::codeCopyFailed(QString text, std::optional<QString> language,
                                                          MarkdownRenderError error)
{
    return MarkdownRenderAction(CodeCopyFailed{std::move(text), std::move(language), std::move(error)});
}

MarkdownRenderAction MarkdownRenderAction::imageTapped(std::optional<QUrl> url)
{
    return MarkdownRenderAction(ImageTapped{std::move(url)});
}

MarkdownRenderAction MarkdownRenderAction::taskToggled(bool isChecked, std::optional<QString> text)
{
    return MarkdownRenderAction(TaskToggled{isChecked, std::move(text)});
}

MarkdownRenderAction MarkdownRenderAction::extensionTapped(QString name, QString action, std::optional<QString> value)
{
    return MarkdownRenderAction(ExtensionTapped{std::move(name), std::move(action), std::move(value)});
}

MarkdownRenderAction MarkdownRenderAction::custom(QString name, QJsonObject payload)
{
    return MarkdownRenderAction(Custom{std::move(name), std::move(payload)});
}

MarkdownRenderAction MarkdownRenderAction::didOpenLink(QUrl url)
{
    return MarkdownRenderAction(DidOpenLink{std::move(url)});
}

MarkdownRenderAction MarkdownRenderAction::didPresentImage(QUrl url)
{
    return MarkdownRenderAction(DidPresentImage{std::move(url)});
}

MarkdownRenderAction MarkdownRenderAction::linkBlocked(QString url, QString scheme)
{
    return MarkdownRenderAction(LinkBlocked{std::move(url), std::move(scheme)});
}

MarkdownRenderAction MarkdownRenderAction::reasoningToggled(bool isExpanded)
{
    return MarkdownRenderAction(ReasoningToggled{isExpanded});
}

} // namespace Scrivlet
