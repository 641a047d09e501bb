/*
 * Gives a window one shortcut per closing key, each owned by the window and connected to its
 * close().
 */
#include "ClosingKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace PellarX::ClosingKeys {

void install(QWidget &window)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
    // Added only when missing: two shortcuts on the same key are ambiguous to Qt, and neither
    // would be activated.
    if (!keys.contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
        keys << QKeySequence(Qt::CTRL | Qt::Key_W);
    keys << QKeySequence(Qt::Key_Escape);
    for (const QKeySequence &key : keys) {
        auto *shortcut = new QShortcut(key, &window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &window, &QWidget::close);
    }
}

} // namespace PellarX::ClosingKeys
