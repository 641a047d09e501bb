/*
 * Hashes a search hit over all the fields its equality compares, not the id alone.
 */
#include "SearchHit.h"

#include "RecordHash.h"

namespace PellarKit {

size_t qHash(const SearchHit &hit, size_t seed)
{
    return RecordHash::of(seed, hit.artifactId, hit.type, hit.title, hit.folderId, hit.snippet, hit.archived,
                          hit.updatedAt);
}

} // namespace PellarKit
