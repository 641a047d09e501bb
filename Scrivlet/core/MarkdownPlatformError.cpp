#include "MarkdownPlatformError.h"

namespace Scrivlet {

MarkdownPlatformError::MarkdownPlatformError(QString domain, std::int64_t code, QString description)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_description(std::move(description))
    , m_what(m_description.toStdString())
{
}

} // namespace Scrivlet
