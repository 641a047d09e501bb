#include "Fixtures.h"

#include <fstream>
#include <stdexcept>

namespace PellarSample {

Fixtures::Fixtures(const std::filesystem::path &folder)
    : folder_(folder)
{
    if (!std::filesystem::is_directory(folder))
        throw std::runtime_error("fixture folder " + folder.string() + " does not exist");
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path());
        auto document = nlohmann::json::parse(in, nullptr, false);
        if (document.is_discarded())
            throw std::runtime_error("fixture " + entry.path().string() + " is not valid JSON");
        documents_.emplace(entry.path().stem().string(), std::move(document));
    }
}

const nlohmann::json &Fixtures::at(const std::string &name) const
{
    const auto it = documents_.find(name);
    if (it == documents_.end())
        throw std::runtime_error("fixture " + name + ".json is missing from " + folder_.string());
    return it->second;
}

} // namespace PellarSample
