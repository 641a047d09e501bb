#include "Vocabulary.h"

#include <algorithm>

namespace PellarSample::Vocabulary {

const std::vector<std::string> &topics()
{
    static const std::vector<std::string> all = {
        "dev",        "ai",        "tech",   "science", "design",  "business",      "finance",
        "career",     "education", "health", "life",    "travel",  "relationships", "fiction",
        "literature", "culture",   "games",  "sports",  "society",
    };
    return all;
}

const std::vector<std::string> &publishLanguages()
{
    static const std::vector<std::string> all = {
        "en", "zh-Hans", "zh-Hant", "ja", "ko", "de", "es", "fr", "pt", "it", "ru",
        "nl", "pl",      "tr",      "uk", "ar", "hi", "id", "vi", "th", "sv",
    };
    return all;
}

bool isTopic(std::string_view id) { return topicRank(id) < topics().size(); }

bool isPublishLanguage(std::string_view code)
{
    const auto &all = publishLanguages();
    return std::find(all.begin(), all.end(), code) != all.end();
}

std::size_t topicRank(std::string_view id)
{
    const auto &all = topics();
    return static_cast<std::size_t>(std::find(all.begin(), all.end(), id) - all.begin());
}

} // namespace PellarSample::Vocabulary
