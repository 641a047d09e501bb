#include "MarkdownRecoveryBudget.h"

#include <cstddef>

namespace Scrivlet {

bool MarkdownRecoveryBudget::noteTermination(double now)
{
    while (!m_terminations.empty() && m_terminations.front() < now - windowSeconds)
        m_terminations.pop_front();
    m_terminations.push_back(now);
    return m_terminations.size() <= std::size_t(maximumRecoveries);
}

} // namespace Scrivlet
