#pragma once

#include "Faults.h"
#include "Options.h"
#include "RequestLog.h"
#include "Router.h"
#include "Tokens.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace PellarSample {

class HttpServer;

// The HTTP side: every request is logged (but control requests), may meet a
// fault, is authenticated and routed, and leaves with an "x-request-id".
// Handlers run one at a time under the state lock, so endpoint state needs no
// locking of its own; only fault waits happen outside it.
class Service final {
public:
    explicit Service(Options options);
    ~Service();

    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    // The platform's endpoints ("/v1/...").
    Router &api() { return api_; }
    // "/__control/...": not logged, no faults, no authentication.
    Router &control() { return control_; }

    const Options &options() const { return options_; }
    Tokens &tokens() { return tokens_; }
    RequestLog &log() { return log_; }
    Faults &faults() { return faults_; }

    // Endpoint families register how to forget their in-memory state.
    void onReset(std::function<void()> hook);
    // Clears log, faults, tokens and every family's state. Handlers call it,
    // so it runs under the state lock.
    void reset();

    // Binds 127.0.0.1; returns the port (a free one for 0). Throws on failure.
    int bind(int port);
    // Serves until stop().
    void run();
    // Safe from any thread, also before run() has started accepting.
    void stop();

private:
    void handle(const httplib::Request &request, httplib::Response &response);
    Reply answer(Call &call);

    Options options_;
    Tokens tokens_;
    RequestLog log_;
    Faults faults_;
    Router api_;
    Router control_;
    std::vector<std::function<void()>> resetHooks_;
    std::mutex stateMutex_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> runEnded_{false};
    std::atomic<std::uint64_t> controlSeq_{0};
    std::unique_ptr<HttpServer> server_;
};

} // namespace PellarSample
