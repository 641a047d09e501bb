#pragma once

#include <QString>

#include <functional>

namespace PellarX {

// A page pushed on the detail column: an article by id, or an author by id
// with the name the link knew.
struct Route final {
    enum class Kind { article, author };

    static Route article(QString id) { return {Kind::article, std::move(id), {}}; }
    static Route author(QString id, QString name) { return {Kind::author, std::move(id), std::move(name)}; }

    Kind kind = Kind::article;
    QString id;
    QString name;

    friend bool operator==(const Route &, const Route &) = default;
};

// How a page asks the detail column to show another one.
using Navigate = std::function<void(const Route &route)>;

} // namespace PellarX
