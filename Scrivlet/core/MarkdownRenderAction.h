#pragma once

#include "MarkdownRenderError.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace Scrivlet {

// A user interaction with the rendered document, or an action the page took,
// as the host hears of it inside a render event.
class MarkdownRenderAction final {
public:
    // Cases in declaration order; kind() names the one an action holds.
    enum class Kind {
        linkTapped,
        codeCopied,
        codeCopyFailed,
        imageTapped,
        taskToggled,
        extensionTapped,
        custom,
        didOpenLink,
        didPresentImage,
        linkBlocked,
        reasoningToggled,
    };

    struct LinkTapped final {
        QUrl url;
    };
    struct CodeCopied final {
        QString text;
        std::optional<QString> language;
    };
    struct CodeCopyFailed final {
        QString text;
        std::optional<QString> language;
        MarkdownRenderError error;
    };
    struct ImageTapped final {
        std::optional<QUrl> url;
    };
    struct TaskToggled final {
        bool isChecked;
        std::optional<QString> text;
    };
    struct ExtensionTapped final {
        QString name;
        QString action;
        std::optional<QString> value;
    };
    struct Custom final {
        QString name;
        QJsonObject payload;
    };
    struct DidOpenLink final {
        QUrl url;
    };
    struct DidPresentImage final {
        QUrl url;
    };
    // The address exactly as the page or the navigation gave it, and its
    // scheme as written (empty when it has none).
    struct LinkBlocked final {
        QString url;
        QString scheme;
    };
    struct ReasoningToggled final {
        bool isExpanded;
    };

    // In the order of Kind, so that the variant's index is the kind.
    using Value = std::variant<LinkTapped, CodeCopied, CodeCopyFailed, ImageTapped, TaskToggled, ExtensionTapped,
                               Custom, DidOpenLink, DidPresentImage, LinkBlocked, ReasoningToggled>;

    static MarkdownRenderAction linkTapped(QUrl url);
    static MarkdownRenderAction codeCopied(QString text, std::optional<QString> language);
    static MarkdownRenderAction codeCopyFailed(QString text, std::optional<QString> language,
                                               MarkdownRenderError error);
    static MarkdownRenderAction imageTapped(std::optional<QUrl> url);
    static MarkdownRenderAction taskToggled(bool isChecked, std::optional<QString> text);
    static MarkdownRenderAction extensionTapped(QString name, QString action, std::optional<QString> value);
    static MarkdownRenderAction custom(QString name, QJsonObject payload);
    static MarkdownRenderAction didOpenLink(QUrl url);
    static MarkdownRenderAction didPresentImage(QUrl url);
    static MarkdownRenderAction linkBlocked(QString url, QString scheme);
    static MarkdownRenderAction reasoningToggled(bool isExpanded);

    explicit MarkdownRenderAction(Value value)
        : m_value(std::move(value))
    {
    }

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    const Value &value() const { return m_value; }
    // The payload when the action is of that case, otherwise null.
    template <typename Case>
    const Case *as() const
    {
        return std::get_if<Case>(&m_value);
    }

private:
    Value m_value;
};

} // namespace Scrivlet
