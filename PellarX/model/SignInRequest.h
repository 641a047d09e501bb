#pragma once

#include "Action.h"

#include <QString>
#include <QUuid>

namespace PellarX {

// A request to show the sign-in sheet: why the reader is asked, and what to
// do once the sign-in has succeeded.
struct SignInRequest final {
    QUuid id = QUuid::createUuid();
    QString reason;
    Action then;
};

} // namespace PellarX
