#pragma once

#include <QUrl>

#include <functional>

namespace PellarX::WebLink {

// Opens a link from the service: only http(s) addresses reach the desktop's
// handler; anything else is refused. Returns whether it was opened.
using Opener = std::function<bool(const QUrl &)>;

bool isWeb(const QUrl &url);
// The desktop's handler behind the http(s) check.
bool open(const QUrl &url);

} // namespace PellarX::WebLink
