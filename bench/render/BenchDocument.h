#pragma once

#include <QString>

#include <cstdint>

// Made-up Markdown articles of a chosen size for the render benchmark: a
// title, then sections of headings, paragraphs with inline markup and links,
// bullet, ordered and task lists, block quotes, tables and fenced code blocks
// in several languages. The same seed and size always give the same text.
namespace ScrivletBench {

// At least targetBytes of UTF-8 (it stops after the block that reaches the
// size, so it overshoots by at most one block).
QString makeArticle(qsizetype targetBytes, std::uint32_t seed = 20240611);

} // namespace ScrivletBench
