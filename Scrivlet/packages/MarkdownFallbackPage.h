#pragma once

#include <QString>

namespace Scrivlet {

// What a render view shows when the render page cannot be produced: a short
// notice and the failure's message. Loaded without a base URL, so it has no
// origin of ours and never reaches the script bridge.
class MarkdownFallbackPage final {
public:
    MarkdownFallbackPage() = delete;

    static QString html(const QString &message);
    // &, <, > and " replaced in that order; single quotes stay.
    static QString escaped(const QString &text);
};

} // namespace Scrivlet
