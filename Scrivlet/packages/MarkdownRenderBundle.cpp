/*
 * Builds the ordered list of folders to search for packages, the library's part first and the
 * application's after it. For each part a non-empty override stands alone; otherwise the folder is
 * worked out from the loaded library file or the running executable. The overrides are static
 * strings without a lock, read anew at every call.
 */
#include "MarkdownRenderBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

#ifndef SCRIVLET_DATA_FROM_LIBRARY
// Relative to the library's folder: with this default a library in /usr/lib leads to
// /usr/share/scrivlet.
#define SCRIVLET_DATA_FROM_LIBRARY "../share/scrivlet"
#endif

namespace Scrivlet {

namespace {

QString &libraryOverride()
{
    static QString folder;
    return folder;
}

QString &applicationOverride()
{
    static QString folder;
    return folder;
}

// Any function of this library will do: its address tells which file the
// dynamic loader mapped it from.
QString loadedLibraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&loadedLibraryFolder), &info) == 0 || !info.dli_fname)
        return {};
    // Links are resolved; a path that cannot be resolved comes out empty, which libraryFolders()
    // treats like a failed lookup.
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
}

} // namespace

QStringList MarkdownRenderBundle::libraryFolders()
{
    if (!libraryOverride().isEmpty())
        return {libraryOverride()};
    // Worked out once, after the override check, so an override set later still takes effect.
    static const QStringList folders = [] {
        const QString folder = loadedLibraryFolder();
        if (folder.isEmpty())
            return QStringList();
        return QStringList{folder,
                           QDir::cleanPath(folder + QLatin1Char('/') + QString::fromUtf8(SCRIVLET_DATA_FROM_LIBRARY))};
    }();
    return folders;
}

QStringList MarkdownRenderBundle::applicationFolders()
{
    if (!applicationOverride().isEmpty())
        return {applicationOverride()};
    // An empty folder name would make QDir look in the current directory.
    if (!QCoreApplication::instance())
        return {};
    return {QCoreApplication::applicationDirPath()};
}

QStringList MarkdownRenderBundle::searchFolders() { return libraryFolders() + applicationFolders(); }

void MarkdownRenderBundle::setLibraryFolder(const QString &folder) { libraryOverride() = folder; }

void MarkdownRenderBundle::setApplicationFolder(const QString &folder) { applicationOverride() = folder; }

} // namespace Scrivlet
