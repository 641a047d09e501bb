/*
 * Builds the callbacks that block and unblock an author: nothing happens until the confirmation's
 * action or the returned function runs, and id and name are copied into it, so the caller's
 * strings need not outlive the call.
 */
#include "AuthorActions.h"

#include <PellarX/model/AppModel.h>

#include <PellarKit/localization/L10n.h>

#include <QPointer>

namespace PellarX::AuthorActions {

using PellarKit::L;

Confirmation hideConfirmation(AppModel &model, const QString &id, const QString &name)
{
    return Confirmation(L("x.block.confirm.title", {{"name", name}}), L("x.block.confirm.body"), L("x.block"), true,
                        [model = QPointer<AppModel>(&model), id, name] {
                            if (model)
                                model->block(id, name);
                        });
}

std::function<void()> unblock(AppModel &model, const QString &id, const QString &name)
{
    return [model = QPointer<AppModel>(&model), id, name] {
        if (model)
            model->unblock(id, name, false);
    };
}

} // namespace PellarX::AuthorActions
