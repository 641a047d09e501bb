#pragma once

#include <QHashFunctions>
#include <QString>

namespace PellarX {

// A page pushed onto the detail column above the selected article: another
// article, or an author's page with the name to show while it loads.
struct Route final {
    enum class Kind { article, author };

    Kind kind = Kind::article;
    QString id;
    QString name; // the author's display name; empty for an article

    static Route article(QString id) { return {Kind::article, std::move(id), {}}; }
    static Route author(QString id, QString name) { return {Kind::author, std::move(id), std::move(name)}; }

    friend bool operator==(const Route &, const Route &) = default;
};

inline size_t qHash(const Route &route, size_t seed = 0)
{
    return route.kind == Route::Kind::article ? qHashMulti(seed, 0, route.id)
                                              : qHashMulti(seed, 1, route.id, route.name);
}

} // namespace PellarX
