#pragma once

#include <PellarX/components/Confirmation.h>

#include <QString>

#include <functional>

namespace PellarX {

class AppModel;

// What the article and author pages offer about an author: hiding them
// after a confirmation, and showing them again. Both act on the model only
// while it still exists.
namespace AuthorActions {

// The destructive confirmation that hides the author when confirmed.
Confirmation hideConfirmation(AppModel &model, const QString &id, const QString &name);
// Shows the author again, with the model's toast.
std::function<void()> unblock(AppModel &model, const QString &id, const QString &name);

} // namespace AuthorActions

} // namespace PellarX
