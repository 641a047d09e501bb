#pragma once

#include "Action.h"

#include <QString>
#include <QUuid>

namespace PellarX {

// The short message the main window shows at its bottom edge, optionally
// with an undo button. A fresh id tells one toast from the next.
struct Toast final {
    QUuid id = QUuid::createUuid();
    QString message;
    Action undo;
};

} // namespace PellarX
