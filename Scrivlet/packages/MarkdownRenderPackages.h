#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Scrivlet {

// Finds, reads and deciphers the packaged render page, diagram script and
// parsing worker.
// Nothing is cached: every call reads the file again, so a page load always
// shows what is on disk now.
//
// Failures are thrown: MarkdownRenderSDKError for a missing, undecipherable
// or non-UTF-8 package, MarkdownPlatformError for a file that is there but
// cannot be read.
class MarkdownRenderPackages final {
public:
    // Looks in the folders in order, deciphering with key.
    explicit MarkdownRenderPackages(QStringList searchFolders, QByteArray key);

    // The bundle's folders (MarkdownRenderBundle) as they are now, and the
    // key the build made.
    static MarkdownRenderPackages standard();

    static QString renderPackageName(); // "MarkdownRenderPackage"
    static QString mermaidPackageName(); // "MarkdownMermaidPackage"
    static QString workerPackageName(); // "MarkdownWorkerPackage"
    // A package's file name: its name with the extension "dat".
    static QString fileName(const QString &packageName);

    const QStringList &searchFolders() const { return m_folders; }

    // The path of the first folder's file of that package.
    QString packagePath(const QString &packageName) const;
    // The package's deciphered content.
    QByteArray content(const QString &packageName) const;
    // The render page's HTML.
    QString renderPageHtml() const;

private:
    QStringList m_folders;
    QByteArray m_key;
};

} // namespace Scrivlet
