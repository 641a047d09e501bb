#include "Tokens.h"

namespace PellarSample {

void Tokens::add(const std::string &token, const std::string &userId) { users_[token] = userId; }

void Tokens::remove(const std::string &token) { users_.erase(token); }

std::optional<std::string> Tokens::userFor(const std::string &token) const
{
    const auto it = users_.find(token);
    if (it == users_.end())
        return std::nullopt;
    return it->second;
}

void Tokens::clear() { users_.clear(); }

} // namespace PellarSample
