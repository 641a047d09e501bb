#include "BuiltinTemplate.h"

#include "RecordHash.h"

namespace PellarKit {

size_t qHash(const BuiltinTemplate::Mine &mine, size_t seed) { return qHashMulti(seed, mine.id, mine.title); }

size_t qHash(const BuiltinTemplate &t, size_t seed)
{
    return RecordHash::of(seed, t.key, t.name, t.type, t.brief, t.body, t.replacedBy);
}

} // namespace PellarKit
