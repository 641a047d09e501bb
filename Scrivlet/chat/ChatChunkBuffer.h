#pragma once

#include <QString>

#include <optional>

namespace Scrivlet {

// Streamed text of one message and channel that waits to be sent to the
// page as one call.
struct ChatChunkBuffer final {
    enum class Channel { answer, reasoning };

    struct Chunk final {
        QString id;
        Channel channel;
        QString text;
        bool isFinal;
    };

    // The contents, leaving the buffer empty; nothing when it held no id,
    // or only empty text that was not final.
    std::optional<Chunk> take();

    std::optional<QString> id;
    Channel channel = Channel::answer;
    QString text;
    bool isFinal = false;
};

} // namespace Scrivlet
