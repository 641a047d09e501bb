#pragma once

#include <QString>
#include <QStringList>

namespace Scrivlet {

// Where the library's packaged resources lie. The library's own places come
// first: the folder the library was loaded from (the build tree keeps the
// packages beside it) and the data folder installed with it. Then the
// application's: the folder of its executable. A host that keeps the
// packages elsewhere names either place itself.
//
// Set the folders on the main thread before the first render view is made;
// a view keeps the folders it was made with.
class MarkdownRenderBundle final {
public:
    MarkdownRenderBundle() = delete;

    static QStringList libraryFolders();
    static QStringList applicationFolders();
    // Library folders, then application folders.
    static QStringList searchFolders();

    // Replaces the library's places with one folder; an empty text restores
    // them.
    static void setLibraryFolder(const QString &folder);
    // Replaces the application's places with one folder; an empty text
    // restores them.
    static void setApplicationFolder(const QString &folder);
};

} // namespace Scrivlet
