#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The render page's finished document, to load into a bare web view as a
// benchmark's floor: the document frame with the content inside (so the
// page's selectors apply as they do there), the attributes of the root and
// body, and every CSS rule the page holds. The marks the page puts on
// groups it lets the engine skip while off screen are taken off, so the
// floor is the plain document, laid out whole.
namespace FloorSnapshot {

// A script for the render page; its value is a JSON text with "root",
// "body", "css", "frame" and "blocks" (the number of top-level blocks).
QString script();

// The snapshot as one HTML file.
QByteArray html(const QJsonObject &snapshot);

} // namespace FloorSnapshot
