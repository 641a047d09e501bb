#pragma once

#include <httplib.h>

#include <string>
#include <utility>
#include <vector>

namespace PellarSample {

// cpp-httplib with its connection loop replaced: httplib 0.11 percent-decodes
// header values ("%20" arrives as a space), and tests must see the fields
// exactly as the client sent them. Each request head is read off the socket
// here, kept, and then handed to httplib's own parser. Idle keep-alive
// connections also end as soon as the server stops.
class HttpServer final : public httplib::Server {
public:
    using HeaderFields = std::vector<std::pair<std::string, std::string>>;

    // The header fields of the request being handled on the calling thread,
    // names and values as received; empty outside a handler.
    static const HeaderFields &receivedHeaders();

private:
    bool process_and_close_socket(socket_t sock) override;
    bool awaitRequest(socket_t sock, int timeoutMs) const;
};

} // namespace PellarSample
