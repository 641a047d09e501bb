#pragma once

#include <httplib.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PellarSample {

class ConnectionWatch;

// cpp-httplib with its connection loop replaced: httplib 0.11 percent-decodes
// header values ("%20" arrives as a space), and tests must see the fields
// exactly as the client sent them. Connections wait for their request heads
// in a ConnectionWatch, without a worker; each whole head is kept and then
// handed, with the connection, to httplib's own parser on a worker. Idle
// keep-alive connections end as soon as the server stops.
class HttpServer final : public httplib::Server {
public:
    using HeaderFields = std::vector<std::pair<std::string, std::string>>;

    explicit HttpServer(std::size_t workers);
    ~HttpServer() override;

    // The header fields of the request being handled on the calling thread,
    // names and values as received; empty outside a handler.
    static const HeaderFields &receivedHeaders();
    // The request being handled on the calling thread ends its connection
    // with its reply (what it sent may not all have been read).
    static void endConnection();
    // The body of that request went past Call::maxUploadBytes, so httplib
    // stopped reading it.
    static bool bodyPastLimit();
    // An id for a reply to a request that never reached the endpoints.
    static std::string refusalId();

    // Binds host (a free port for 0); the port, or -1.
    int bind(const std::string &host, int port);
    // Starts the workers and the watch, then serves until stop().
    bool listen_after_bind();
    // Also ends the connections that wait for a request.
    void stop();

private:
    bool process_and_close_socket(socket_t sock) override;
    void serve(int sock, std::string head, std::string rest, std::size_t served);

    const std::size_t workerCount_;
    std::unique_ptr<httplib::ThreadPool> workers_;
    std::unique_ptr<ConnectionWatch> watch_;
};

} // namespace PellarSample
