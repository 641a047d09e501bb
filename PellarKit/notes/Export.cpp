#include "Export.h"

#include <PellarKit/localization/Format.h>

namespace PellarKit::Export {

namespace {

QStringList directoryParts(const ExportedArtifact &artifact, const FolderTree &tree, const Dirs &dirs)
{
    QStringList parts;
    if (artifact.type == QLatin1String("template")) {
        parts.push_back(dirs.templates);
    } else {
        if (artifact.archivedAt)
            parts.push_back(dirs.archive);
        if (artifact.folderId) {
            for (const Folder &folder : tree.chain(artifact.folderId))
                parts.push_back(Format::fileName(folder.name));
        } else {
            parts.push_back(dirs.inbox);
        }
    }
    // An empty directory name from the caller would make the path absolute
    // or give it an empty segment.
    QStringList fitted;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            fitted.push_back(ExportNames::segment(part));
    }
    return fitted;
}

} // namespace

QStringList paths(const std::vector<ExportedArtifact> &artifacts, const FolderTree &tree, const Dirs &dirs,
                  ExportNames *names)
{
    ExportNames ownNames;
    ExportNames &used = names ? *names : ownNames;

    // Every folder directory is known before any note is named, so that a
    // note never takes a path that is a directory of the export.
    std::vector<QString> directories;
    directories.reserve(artifacts.size());
    for (const auto &artifact : artifacts) {
        const QStringList parts = directoryParts(artifact, tree, dirs);
        directories.push_back(parts.isEmpty() ? QString() : parts.join(QLatin1Char('/')) + QLatin1Char('/'));
        if (!parts.isEmpty())
            used.claimDirectory(parts.join(QLatin1Char('/')));
    }

    // Notes of one directory and title share a series of names, so the
    // thousandth untitled note goes on from the one before it instead of
    // trying the 999 names already taken.
    QStringList out;
    for (std::size_t i = 0; i < artifacts.size(); ++i) {
        const QString title = Format::fileName(artifacts[i].title);
        const QString &directory = directories[i];
        out.push_back(used.claimFirstFree(QStringLiteral("note") + QChar(0) + directory + QChar(0) + title, [&](int n) {
            return directory
                + ExportNames::segment(title, n == 1 ? QStringLiteral(".md") : QStringLiteral(" (%1).md").arg(n));
        }));
    }
    for (std::size_t i = 0; i < artifacts.size(); ++i) {
        if (!artifacts[i].attachments.empty())
            used.claimDirectory(ExportNames::attachmentFolder(out[static_cast<qsizetype>(i)]));
    }
    return out;
}

} // namespace PellarKit::Export
