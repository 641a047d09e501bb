#pragma once

#include <QString>
#include <QUuid>

#include <functional>

namespace PellarX {

// A request to ask for one line of text. A new prompt always has a new id.
struct TextPrompt final {
    explicit TextPrompt(QString title, QString placeholder, QString value, QString confirm,
                        std::function<void(const QString &)> submit)
        : id(QUuid::createUuid())
        , title(std::move(title))
        , placeholder(std::move(placeholder))
        , value(std::move(value))
        , confirm(std::move(confirm))
        , submit(std::move(submit))
    {
    }

    QUuid id;
    QString title;
    QString placeholder;
    QString value;
    QString confirm;
    std::function<void(const QString &)> submit;
};

} // namespace PellarX
