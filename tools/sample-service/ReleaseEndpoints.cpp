#include "Endpoints.h"

#include "Service.h"

namespace PellarSample {

namespace {

// Newer than any build of the reader, so that a run shows the update notice.
// A test answers another release through a "status" fault with status 200.
constexpr const char *releaseVersion = "99.0.0";
constexpr const char *releaseUrl = "https://pellar.example/download/pellarx";

} // namespace

void addReleaseEndpoints(Service &service)
{
    service.api().route("GET", "/v1/apps/pellar/notes/mac/pellarx", [](const Call &) {
        return Reply::envelope({{"version", releaseVersion}, {"url", releaseUrl}});
    });
}

} // namespace PellarSample
