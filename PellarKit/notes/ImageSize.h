#pragma once

namespace PellarKit {

// The size of image a Markdown text asks the file service for; small adds
// "size=small" to an image attachment's address.
enum class ImageSize { large, small };

} // namespace PellarKit
