#include "XReportReason.h"

#include <PellarKit/localization/L10n.h>

namespace PellarKit {

const std::array<XReportReason, 8> &XReportReason::allCases()
{
    static const std::array<XReportReason, 8> cases{spam, scam, sexual, violence, hate, privacy, copyright, other};
    return cases;
}

std::optional<XReportReason> XReportReason::fromRawValue(const QString &rawValue)
{
    for (auto reason : allCases()) {
        if (reason.rawValue() == rawValue)
            return reason;
    }
    return std::nullopt;
}

QString XReportReason::rawValue() const
{
    switch (m_value) {
    case spam:
        return QStringLiteral("spam");
    case scam:
        return QStringLiteral("scam");
    case sexual:
        return QStringLiteral("sexual");
    case violence:
        return QStringLiteral("violence");
    case hate:
        return QStringLiteral("hate");
    case privacy:
        return QStringLiteral("privacy");
    case copyright:
        return QStringLiteral("copyright");
    case other:
        return QStringLiteral("other");
    }
    return {};
}

QString XReportReason::title() const
{
    // Literal keys, so the table check sees every one of them.
    switch (m_value) {
    case spam:
        return L("x.report.reason.spam");
    case scam:
        return L("x.report.reason.scam");
    case sexual:
        return L("x.report.reason.sexual");
    case violence:
        return L("x.report.reason.violence");
    case hate:
        return L("x.report.reason.hate");
    case privacy:
        return L("x.report.reason.privacy");
    case copyright:
        return L("x.report.reason.copyright");
    case other:
        return L("x.report.reason.other");
    }
    return {};
}

} // namespace PellarKit
