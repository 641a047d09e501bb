#include "PublishableKinds.h"

namespace PellarKit {

const std::set<ArtifactKind> &publishableKinds()
{
    static const std::set<ArtifactKind> kinds{ArtifactKind::doc,    ArtifactKind::plan,    ArtifactKind::api,
                                              ArtifactKind::report, ArtifactKind::diagram, ArtifactKind::memo};
    return kinds;
}

} // namespace PellarKit
