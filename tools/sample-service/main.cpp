#include "Endpoints.h"
#include "Fixtures.h"
#include "Options.h"
#include "Service.h"
#include "ShutdownWatch.h"

#include <csignal>
#include <exception>
#include <iostream>

using namespace PellarSample;

int main(int argc, char **argv)
{
    std::string message;
    int exitCode = 0;
    const auto options = Options::parse(argc, argv, message, exitCode);
    if (!options) {
        (exitCode == 0 ? std::cout : std::cerr) << message;
        return exitCode;
    }
    // A client that hangs up mid-reply must not end the service.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        const Fixtures fixtures(options->dataFolder);
        Service service(*options);
        addControlEndpoints(service);
        addTestEndpoints(service, fixtures);
        addAuthEndpoints(service, fixtures);
        const auto articles = addArticleEndpoints(service, fixtures);
        addPublishingEndpoints(service, fixtures, articles);
        addBulkArticleEndpoints(service, articles);
        addReleaseEndpoints(service);
        addNotesEndpoints(service, fixtures);

        const int port = service.bind(options->port);
        ShutdownWatch watch(options->exitOnStdinEof, [&service] { service.stop(); });
        std::cout << "listening on http://127.0.0.1:" << port << std::endl;
        service.run();
    } catch (const std::exception &error) {
        std::cerr << "pellar-sample-service: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
