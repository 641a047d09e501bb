/*
 * Carries the texts of a question together with the action to run on a yes, so whoever shows it
 * needs to know nothing about the action.
 */
#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace PellarX {

// A request to confirm an action, destructive or not.
struct Confirmation final {
    explicit Confirmation(QString title, std::optional<QString> message, QString confirm, bool destructive,
                          std::function<void()> run)
        : id(QUuid::createUuid())
        , title(std::move(title))
        , message(std::move(message))
        , confirm(std::move(confirm))
        , destructive(destructive)
        , run(std::move(run))
    {
    }

    // Fresh for each new request and kept by copies, so two requests with equal texts can be told
    // apart.
    QUuid id;
    QString title;
    std::optional<QString> message;
    QString confirm;
    bool destructive = false;
    // May be empty; check before calling.
    std::function<void()> run;
};

} // namespace PellarX
