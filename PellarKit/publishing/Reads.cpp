#include "Reads.h"

#include <PellarKit/localization/L10n.h>

namespace PellarKit {

std::optional<QString> Reads::text(const QString &publicationId) const
{
    if (!available)
        return std::nullopt;
    for (const auto &read : reads) {
        if (read.publicationId != publicationId)
            continue;
        if (read.reads == 0)
            return L("reads.none", {{"days", QVariant::fromValue(static_cast<qlonglong>(windowDays))}});
        return tn("reads.count", read.reads, {{"days", QVariant::fromValue(static_cast<qlonglong>(windowDays))}});
    }
    return std::nullopt;
}

} // namespace PellarKit
