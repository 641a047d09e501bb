#pragma once

#include "ExportNames.h"
#include "ExportedArtifact.h"
#include "FolderTree.h"

#include <QString>
#include <QStringList>

#include <vector>

// Names the files of a zip export of notes.
namespace PellarKit::Export {

// Directories of the export, normally in the interface language.
struct Dirs final {
    QString inbox; // notes outside any folder
    QString archive; // archived notes, below it by folder
    QString templates; // templates, whatever their folder
};

// One path per artifact, in order: the directory of its folder chain (or
// inbox, archive, templates) and its title as a file name, ending in ".md".
// Paths are unique over the whole export after NFC and case folding, never
// collide with a directory of the export, and each name fits common file
// systems. With `names`, the paths and the attachment folders of notes that
// have attachments are claimed in it, so that naming the attachments with
// NoteText::exportedAttachments and the same `names` cannot take them.
QStringList paths(const std::vector<ExportedArtifact> &artifacts, const FolderTree &tree, const Dirs &dirs,
                  ExportNames *names = nullptr);

} // namespace PellarKit::Export
