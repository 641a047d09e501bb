/*
 * Keeps the host showing the model's toast, once at construction and again on each toastChanged. A
 * clear request goes the other way: it empties the toast in the model, whose change signal then
 * brings sync() back to empty the host.
 */
#include "ToastBinding.h"

#include <PellarX/model/AppModel.h>

#include "ToastHost.h"

#include <QPointer>

namespace PellarX {

ToastBinding::ToastBinding(AppModel &model, ToastHost &host)
    : QObject(&host)
    , m_model(model)
    , m_host(host)
{
    // The host also calls this handler from its destructor, when the model may be gone already.
    QPointer<AppModel> watched(&model);
    host.setClearHandler([watched](const QUuid &id) {
        if (watched && watched->toast() && watched->toast()->id == id)
            watched->setToast(std::nullopt);
    });
    connect(&model, &AppModel::toastChanged, this, &ToastBinding::sync);
    sync();
}

void ToastBinding::sync()
{
    const auto &toast = m_model.toast();
    if (!toast) {
        m_host.setToast(std::nullopt);
        return;
    }
    std::function<void()> undo;
    if (toast->undo) {
        // Started and left running: the action checks for itself that what
        // it touches still exists.
        undo = [action = toast->undo] { action(); };
    }
    m_host.setToast(ToastHost::Item{toast->id, toast->message, std::move(undo)});
}

} // namespace PellarX
