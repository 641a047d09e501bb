#include "SharedSettings.h"

namespace PellarKit::SharedSettings {

QString group() { return QStringLiteral("group.com.ardenwick.pellar"); }

Defaults defaults()
{
    if (auto suite = Defaults::suite(group()))
        return std::move(*suite);
    return Defaults::standard();
}

} // namespace PellarKit::SharedSettings
