#pragma once

#include "FeedbackItem.h"

#include <vector>

namespace PellarKit {

// The feedback on one note.
struct FeedbackList final {
    std::vector<FeedbackItem> feedback;

    static FeedbackList fromJson(const nlohmann::json &json)
    {
        return {Decode::required<std::vector<FeedbackItem>>(json, "feedback")};
    }
};

} // namespace PellarKit
