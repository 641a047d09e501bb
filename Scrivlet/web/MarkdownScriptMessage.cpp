#include "MarkdownScriptMessage.h"

#include <array>

namespace Scrivlet {

namespace {

#define SCRIVLET_MESSAGE_NAME(name) QStringLiteral(#name),
const std::array actionNames{SCRIVLET_MESSAGE_ACTIONS(SCRIVLET_MESSAGE_NAME)};
#undef SCRIVLET_MESSAGE_NAME

} // namespace

std::optional<MarkdownScriptMessage::Kind> MarkdownScriptMessage::kindNamed(const QString &action)
{
    for (std::size_t i = 0; i < actionNames.size(); ++i) {
        if (actionNames[i] == action)
            return Kind(i);
    }
    return std::nullopt;
}

QString MarkdownScriptMessage::name(Kind kind) { return actionNames.at(std::size_t(kind)); }

const QStringList &MarkdownScriptMessage::handlerNames()
{
#define SCRIVLET_MESSAGE_NAME(name) QStringLiteral(#name),
    static const QStringList names{SCRIVLET_MESSAGE_HANDLERS(SCRIVLET_MESSAGE_NAME)};
#undef SCRIVLET_MESSAGE_NAME
    return names;
}

QString MarkdownScriptMessage::envelopeHandler() { return QStringLiteral(SCRIVLET_MESSAGE_ENVELOPE); }

QString MarkdownScriptMessage::envelopeVersion() { return QStringLiteral(SCRIVLET_MESSAGE_VERSION); }

} // namespace Scrivlet
