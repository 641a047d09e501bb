#include "ArtifactKind.h"

#include <PellarKit/localization/L10n.h>

namespace PellarKit {

const std::array<ArtifactKind, 9> &ArtifactKind::allCases()
{
    static const std::array<ArtifactKind, 9> cases{doc, plan, api, report, diagram, page, file, memo, template_};
    return cases;
}

const std::vector<ArtifactKind> &ArtifactKind::pickable()
{
    static const std::vector<ArtifactKind> kinds{doc, plan, api, report, diagram, page, file, memo};
    return kinds;
}

std::optional<ArtifactKind> ArtifactKind::fromRawValue(const QString &rawValue)
{
    for (auto kind : allCases()) {
        if (kind.rawValue() == rawValue)
            return kind;
    }
    return std::nullopt;
}

QString ArtifactKind::rawValue() const
{
    switch (m_value) {
    case doc:
        return QStringLiteral("doc");
    case plan:
        return QStringLiteral("plan");
    case api:
        return QStringLiteral("api");
    case report:
        return QStringLiteral("report");
    case diagram:
        return QStringLiteral("diagram");
    case page:
        return QStringLiteral("page");
    case file:
        return QStringLiteral("file");
    case memo:
        return QStringLiteral("memo");
    case template_:
        return QStringLiteral("template");
    }
    return {};
}

QString ArtifactKind::name() const
{
    // Literal keys, so the table check sees every one of them.
    switch (m_value) {
    case doc:
        return L("type.doc");
    case plan:
        return L("type.plan");
    case api:
        return L("type.api");
    case report:
        return L("type.report");
    case diagram:
        return L("type.diagram");
    case page:
        return L("type.page");
    case file:
        return L("type.file");
    case memo:
        return L("type.memo");
    case template_:
        return L("type.template");
    }
    return {};
}

} // namespace PellarKit
