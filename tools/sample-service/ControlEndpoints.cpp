#include "Endpoints.h"

#include "Service.h"

namespace PellarSample {

namespace {

std::string requiredText(const nlohmann::json &body, const char *key)
{
    if (!body.contains(key) || !body.at(key).is_string() || body.at(key).get<std::string>().empty())
        throw BadRequest(std::string("\"") + key + "\" must be a non-empty string");
    return body.at(key).get<std::string>();
}

} // namespace

void addControlEndpoints(Service &service)
{
    auto &control = service.control();
    control.route("GET", "/__control/log", [&service](const Call &) { return Reply::json(service.log().entries()); });
    control.route("POST", "/__control/log/clear", [&service](const Call &) {
        service.log().clear();
        return Reply::noContent();
    });
    control.route("GET", "/__control/faults",
                  [&service](const Call &) { return Reply::json(service.faults().list()); });
    control.route("POST", "/__control/fault", [&service](const Call &call) {
        service.faults().add(Fault::fromJson(call.jsonBody()));
        return Reply::noContent();
    });
    control.route("POST", "/__control/fault/clear", [&service](const Call &) {
        service.faults().clear();
        return Reply::noContent();
    });
    control.route("POST", "/__control/token", [&service](const Call &call) {
        const auto body = call.jsonBody();
        service.tokens().add(requiredText(body, "token"), requiredText(body, "user_id"));
        return Reply::noContent();
    });
    control.route("POST", "/__control/reset", [&service](const Call &) {
        service.reset();
        return Reply::noContent();
    });
}

} // namespace PellarSample
