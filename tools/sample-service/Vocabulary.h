#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The platform's fixed classification words: topic ids and the languages an
// article may be published in, in the order clients show them.
namespace PellarSample::Vocabulary {

const std::vector<std::string> &topics();
const std::vector<std::string> &publishLanguages();

bool isTopic(std::string_view id);
bool isPublishLanguage(std::string_view code);

// Position in topics(); unknown ids sort last.
std::size_t topicRank(std::string_view id);

// Most topics one article may carry.
constexpr std::size_t maxTopics = 3;

} // namespace PellarSample::Vocabulary
