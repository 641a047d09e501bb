#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>

namespace PellarSample {

// The JSON files of the fixture folder, read once at start and never
// changed; endpoints copy what they mutate into their own state.
class Fixtures final {
public:
    // Throws std::runtime_error naming the file that cannot be read.
    explicit Fixtures(const std::filesystem::path &folder);

    // By file name without ".json"; throws std::runtime_error when missing.
    const nlohmann::json &at(const std::string &name) const;
    const std::filesystem::path &folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::map<std::string, nlohmann::json> documents_;
};

} // namespace PellarSample
