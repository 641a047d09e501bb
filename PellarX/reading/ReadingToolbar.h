#pragma once

#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLayout;
class QScrollArea;
class QToolButton;
class QWidget;

// The row above an article or an author page: back on the left, share and
// more on the right, each a flat tool button showing its symbol.
namespace PellarX::ReadingToolbar {

// A flat icon button that opens its menu at once.
QToolButton *button(const QString &objectName);
// The row of the three; back opens its menu only when held, and stays hidden
// until there is somewhere to go back to.
QHBoxLayout *row(QToolButton &back, QToolButton &share, QToolButton &more);
// Lays view out as the row of the three over content; back calls goBack.
void frame(QWidget &view, QToolButton &back, QToolButton &share, QToolButton &more, QLayout *content,
           std::function<void()> goBack);
// Gives share its menu: one entry that copies the link that link() gives to
// the clipboard, then calls copied(); the entry does nothing while link()
// gives none. The menu is named objectName when one is given.
void shareMenu(QToolButton &share, const QString &objectName, std::function<std::optional<QString>()> link,
               std::function<void()> copied);
// Draws a hairline of the rule colour along the top of the scroll area's
// viewport while its page is scrolled, so that the text under the row starts
// visibly below it rather than seeming to run on behind it.
void markScrolledEdge(QScrollArea &scroll);
// The symbols in the current appearance, and the share and more buttons'
// tips and names in the current language.
void dress(QToolButton &back, QToolButton &share, QToolButton &more, double devicePixelRatio);

} // namespace PellarX::ReadingToolbar
