#pragma once

#include <PellarKit/notes/ArtifactKind.h>

#include <set>

namespace PellarKit {

// The note kinds that may be published: doc, plan, api, report, diagram and
// memo. Pages, files and templates stay private.
const std::set<ArtifactKind> &publishableKinds();

} // namespace PellarKit
