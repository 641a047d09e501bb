#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstddef>

namespace PellarKit {

// Which list of notes a listing pages through.
class ListSource final {
public:
    enum Kind { recent, inbox, archive, templates, trash, folder };

    // For folder use inFolder(), which carries the folder's id.
    ListSource(Kind kind)
        : m_kind(kind)
    {
    }
    static ListSource inFolder(QString folderID);

    Kind kind() const { return m_kind; }
    // Empty unless kind() is folder.
    const QString &folderID() const { return m_folderID; }

    // The list's path below the application path, query included. The folder
    // id travels as one query value, so it can never add query items; an
    // empty id, "." and ".." are refused with APIError BAD_URL.
    QString path() const;

    friend bool operator==(const ListSource &, const ListSource &) = default;

private:
    Kind m_kind;
    QString m_folderID;
};

inline size_t qHash(const ListSource &source, size_t seed = 0)
{
    seed = qHashMulti(seed, static_cast<int>(source.kind()));
    return source.kind() == ListSource::folder ? qHashMulti(seed, source.folderID()) : seed;
}

} // namespace PellarKit
