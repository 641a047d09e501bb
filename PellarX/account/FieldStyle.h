#pragma once

class QLineEdit;

namespace PellarX {

// The reader's text field: 12 pixels of padding left and right, at least
// `height` high, the card colour in a rounded box with a thin border.
namespace FieldStyle {

void apply(QLineEdit &field, int height);

} // namespace FieldStyle

} // namespace PellarX
