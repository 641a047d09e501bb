/*
 * Turns a package name into deciphered bytes, and for the render page into text. A request goes
 * through packagePath(), which picks a file, then content(), which reads it whole, then
 * decipher(), which opens it with the key. Each stage throws on failure, so a caller never
 * receives partial content. The objects hold just the folder list and the key, and the const
 * methods change neither.
 */
#include "MarkdownRenderPackages.h"

#include "MarkdownPackageCipher.h"
#include "MarkdownRenderBundle.h"
#include <Scrivlet/core/MarkdownPlatformError.h>
#include <Scrivlet/core/MarkdownRenderSDKError.h>

#include "scrivlet/MarkdownPackageKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace Scrivlet {

namespace {

[[noreturn]] void throwReadError(const QFile &file)
{
    throw MarkdownPlatformError(QStringLiteral("QFileDevice"), file.error(), file.errorString());
}

// The name is authenticated together with the content, so it must be the very name the package was
// sealed under, without the ".dat" extension.
QByteArray decipher(QByteArrayView package, const QByteArray &key, const QString &packageName)
{
    auto opened = MarkdownPackageCipher::open(package, key, packageName.toUtf8());
    if (auto *failure = std::get_if<MarkdownPackageCipher::Failure>(&opened)) {
        throw MarkdownRenderSDKError(*failure == MarkdownPackageCipher::Failure::invalidKey
                                         ? MarkdownRenderSDKError::invalidRenderPackageKey
                                         : MarkdownRenderSDKError::decryptionFailed);
    }
    return std::get<QByteArray>(std::move(opened));
}

} // namespace

MarkdownRenderPackages::MarkdownRenderPackages(QStringList searchFolders, QByteArray key)
    : m_folders(std::move(searchFolders))
    , m_key(std::move(key))
{
}

MarkdownRenderPackages MarkdownRenderPackages::standard()
{
    // The length is passed explicitly because key bytes may be zero, which would end a C string
    // early.
    return MarkdownRenderPackages(
        MarkdownRenderBundle::searchFolders(),
        QByteArray(reinterpret_cast<const char *>(PackageKey::bytes), sizeof PackageKey::bytes));
}

QString MarkdownRenderPackages::renderPackageName() { return QStringLiteral("MarkdownRenderPackage"); }

QString MarkdownRenderPackages::mermaidPackageName() { return QStringLiteral("MarkdownMermaidPackage"); }

QString MarkdownRenderPackages::workerPackageName() { return QStringLiteral("MarkdownWorkerPackage"); }

QString MarkdownRenderPackages::fileName(const QString &packageName) { return packageName + QStringLiteral(".dat"); }

QString MarkdownRenderPackages::packagePath(const QString &packageName) const
{
    // The first regular file wins even if it later proves unreadable or damaged; the folders after
    // it are not tried then.
    for (const QString &folder : m_folders) {
        const QString path = QDir(folder).filePath(fileName(packageName));
        if (QFileInfo(path).isFile())
            return path;
    }
    throw MarkdownRenderSDKError(MarkdownRenderSDKError::missingRenderPackage);
}

QByteArray MarkdownRenderPackages::content(const QString &packageName) const
{
    QFile file(packagePath(packageName));
    if (!file.open(QIODevice::ReadOnly))
        throwReadError(file);
    // Read, not mapped: a mapped file that shrinks under us would end the
    // process instead of failing the load.
    const QByteArray package = file.readAll();
    // readAll() has no error result of its own. Without this check a half-read file would be
    // reported as a failed decryption.
    if (file.error() != QFileDevice::NoError)
        throwReadError(file);
    return decipher(package, m_key, packageName);
}

QString MarkdownRenderPackages::renderPageHtml() const
{
    const QByteArray bytes = content(renderPackageName());
    // Stateless, so that a sequence cut off at the end counts as invalid too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a proxy that converts when it becomes a QString. Keeping it in an auto
    // variable would make hasError() answer before any decoding.
    QString html = decoder.decode(bytes);
    if (decoder.hasError())
        throw MarkdownRenderSDKError(MarkdownRenderSDKError::invalidRenderPackage);
    return html;
}

} // namespace Scrivlet
