#include "Issues.h"

namespace PellarSample {

void Issues::add(std::string code, nlohmann::json path, std::string message)
{
    issues_.push_back({{"code", std::move(code)}, {"path", std::move(path)}, {"message", std::move(message)}});
}

nlohmann::json Issues::objectBody(const Call &call)
{
    try {
        return call.jsonBody();
    } catch (const BadRequest &) {
        add("invalid_body", nlohmann::json::array(),
            "The request body must be a JSON object of at most " + std::to_string(Call::maxBodyBytes)
                + " bytes, nested at most " + std::to_string(Call::maxBodyDepth) + " levels deep.");
        return nlohmann::json::object();
    }
}

Reply Issues::reply() const
{
    const auto first
        = issues_.empty() ? std::string("The request is not valid.") : issues_.front().at("message").get<std::string>();
    return Reply::failure(400, "VALIDATION_ERROR", first, {{"issues", issues_}});
}

} // namespace PellarSample
