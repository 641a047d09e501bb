/*
 * Hands over the waiting text; with an id held, std::exchange resets each field first, so even a
 * dropped chunk clears the buffer.
 */
#include "ChatChunkBuffer.h"

namespace Scrivlet {

std::optional<ChatChunkBuffer::Chunk> ChatChunkBuffer::take()
{
    if (!id)
        return std::nullopt;
    Chunk chunk{*std::exchange(id, std::nullopt), std::exchange(channel, Channel::answer), std::exchange(text, {}),
                std::exchange(isFinal, false)};
    if (chunk.text.isEmpty() && !chunk.isFinal)
        return std::nullopt;
    return chunk;
}

} // namespace Scrivlet
