/*
 * Turns the choice of a notes list into the request path for it, with the view or the folder id as
 * a query.
 */
#include "ListSource.h"

#include <PellarKit/client/APIClient.h>

using namespace Qt::StringLiterals;

namespace PellarKit {

ListSource ListSource::inFolder(QString folderID)
{
    // The constructor sets just the kind, so the id follows here; path() would refuse a folder
    // source without one.
    ListSource source(folder);
    source.m_folderID = std::move(folderID);
    return source;
}

QString ListSource::path() const
{
    switch (m_kind) {
    case recent:
        return u"/notes/artifacts"_s;
    case inbox:
        return u"/notes/artifacts?view=inbox"_s;
    case archive:
        return u"/notes/artifacts?view=archive"_s;
    case templates:
        return u"/notes/artifacts?view=templates"_s;
    case trash:
        return u"/notes/trash"_s;
    case folder:
        // The same rules as an id in a path: a usable id, one value.
        APIClient::pathSegment(m_folderID);
        return u"/notes/artifacts"_s + APIClient::querySuffix({{u"folder_id"_s, m_folderID}});
    }
    return {};
}

} // namespace PellarKit
