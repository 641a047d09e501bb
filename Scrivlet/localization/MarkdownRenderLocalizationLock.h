#pragma once

#include <mutex>
#include <utility>

namespace Scrivlet {

// A value that several threads read and write, and the mutex that guards it.
// The value is reachable only inside withLock, so no access can forget it.
template <typename T>
class MarkdownRenderLocalizationLock final {
public:
    explicit MarkdownRenderLocalizationLock(T value)
        : m_value(std::move(value))
    {
    }
    MarkdownRenderLocalizationLock(const MarkdownRenderLocalizationLock &) = delete;
    MarkdownRenderLocalizationLock &operator=(const MarkdownRenderLocalizationLock &) = delete;

    // The lock is not recursive: body must not call back into anything that
    // takes it.
    template <typename Body>
    decltype(auto) withLock(Body &&body)
    {
        std::lock_guard guard(m_lock);
        return std::forward<Body>(body)(m_value);
    }

private:
    T m_value;
    std::mutex m_lock;
};

} // namespace Scrivlet
