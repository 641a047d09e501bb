#pragma once

#include "Call.h"
#include "Reply.h"

#include <nlohmann/json.hpp>

#include <string>

namespace PellarSample {

// Everything wrong with one request, so a single 400 "VALIDATION_ERROR"
// names every problem at once ("details": {"issues": [...]}).
class Issues final {
public:
    // `path` locates the value: ["topics", 1] is the second topic.
    void add(std::string code, nlohmann::json path, std::string message);
    bool empty() const { return issues_.empty(); }
    // The call's body as a JSON object; an empty object and an issue when it
    // is not one.
    nlohmann::json objectBody(const Call &call);
    Reply reply() const;

private:
    nlohmann::json issues_ = nlohmann::json::array();
};

} // namespace PellarSample
