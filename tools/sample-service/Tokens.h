#pragma once

#include <map>
#include <optional>
#include <string>

namespace PellarSample {

// The sign-in tokens the service accepts in this run, each naming its user.
// Not thread-safe: the service calls it only under its state lock.
class Tokens final {
public:
    void add(const std::string &token, const std::string &userId);
    void remove(const std::string &token);
    std::optional<std::string> userFor(const std::string &token) const;
    void clear();

private:
    std::map<std::string, std::string> users_;
};

} // namespace PellarSample
