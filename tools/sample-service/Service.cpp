#include "Service.h"

#include "Encoding.h"
#include "HttpServer.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace PellarSample {

namespace {

constexpr std::string_view controlPrefix = "/__control/";
// Enough threads that a few stalled requests do not starve the rest.
constexpr std::size_t workerThreads = 32;

bool hasHeader(const Reply &reply, std::string_view lowerCaseName)
{
    for (const auto &[name, value] : reply.headers) {
        if (Encoding::lower(name) == lowerCaseName)
            return true;
    }
    return false;
}

// The service answers on loopback, where compressing a reply only costs
// time (brotli at the library's quality takes ~45 ms for a 200 KB article,
// longer than everything else the reader does to open it). The library
// compresses only the bare "application/json", so JSON goes out naming its
// character set, which is what it is anyway.
std::string sentContentType(const std::string &contentType)
{
    const std::string type = contentType.empty() ? "application/json" : contentType;
    return type == "application/json" ? "application/json; charset=utf-8" : type;
}

// Uploads say so in the platform's terms, with the limit.
Reply bodyTooLarge(const std::string &path)
{
    const bool upload = path.ends_with("/attachments") || path.ends_with("/__test/upload");
    return Reply::failure(413, upload ? "MEDIA_TOO_LARGE" : "PAYLOAD_TOO_LARGE",
                          upload ? "The file is too large." : "The request body is too large.",
                          {{"max_object_bytes", Call::maxUploadBytes}});
}

void write(const Reply &reply, httplib::Response &response)
{
    response.status = reply.status;
    const bool ownContentType = hasHeader(reply, "content-type");
    if (reply.truncateAfter) {
        const auto body = std::make_shared<std::string>(reply.body);
        const auto sent = std::min(*reply.truncateAfter, body->size());
        response.set_content_provider(body->size(), sentContentType(reply.contentType),
                                      [body, sent](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                                          if (offset >= sent)
                                              return false; // ends the connection mid-body
                                          sink.write(body->data() + offset, sent - offset);
                                          return true;
                                      });
    } else if (reply.chunked) {
        const auto body = std::make_shared<std::string>(reply.body);
        response.set_chunked_content_provider(
            sentContentType(reply.contentType), [body](std::size_t offset, httplib::DataSink &sink) {
                constexpr std::size_t piece = 1024;
                if (offset < body->size())
                    sink.write(body->data() + offset, std::min(piece, body->size() - offset));
                else
                    sink.done();
                return true;
            });
    } else {
        response.body = reply.body;
        if (!reply.contentType.empty() && !ownContentType)
            response.set_header("Content-Type", sentContentType(reply.contentType));
    }
    for (const auto &[name, value] : reply.headers) {
        if (Encoding::lower(name) != "content-length")
            response.set_header(name, value);
    }
}

} // namespace

Service::Service(Options options)
    : options_(std::move(options))
    , log_(options_.logFile)
    , api_(&tokens_)
    , server_(std::make_unique<HttpServer>(workerThreads))
{
    server_->set_keep_alive_max_count(1000);
    // httplib's default is SO_REUSEPORT, which lets a second service bind a
    // port that one is already serving and take half its connections.
    server_->set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    auto handler = [this](const httplib::Request &request, httplib::Response &response) { handle(request, response); };
    // httplib waits for the body of a POST, PUT or PATCH that names neither
    // length nor chunking until its read time-out; such a request has no
    // body, so it is answered before httplib starts reading one.
    server_->set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &response) {
        if (request.has_header("Content-Length") || request.has_header("Transfer-Encoding"))
            return httplib::Server::HandlerResponse::Unhandled;
        handle(request, response);
        return httplib::Server::HandlerResponse::Handled;
    });
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Patch(".*", handler);
    server_->Delete(".*", handler);
    server_->Options(".*", handler);
    // Requests httplib itself refuses (a malformed request line, an unknown
    // method, a body past the limit) get the service's failure and an id.
    // What follows them on the connection may be their unread rest, so the
    // connection ends with the reply.
    server_->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request &request, httplib::Response &response) {
            if (response.has_header("x-request-id"))
                return httplib::Server::HandlerResponse::Unhandled;
            HttpServer::endConnection();
            const int status = HttpServer::bodyPastLimit() ? 413 : response.status;
            auto reply = status == 413 ? bodyTooLarge(request.path) : Reply::refusal(status);
            reply.header("x-request-id", HttpServer::refusalId());
            write(reply, response);
            response.set_header("Content-Length", std::to_string(response.body.size()));
            return httplib::Server::HandlerResponse::Unhandled;
        }));
}

Service::~Service() = default;

void Service::onReset(std::function<void()> hook) { resetHooks_.push_back(std::move(hook)); }

void Service::reset()
{
    log_.clear();
    faults_.clear();
    tokens_.clear();
    for (const auto &hook : resetHooks_)
        hook();
}

int Service::bind(int port)
{
    const int bound = server_->bind("127.0.0.1", port);
    if (bound <= 0)
        throw std::runtime_error(port == 0 ? std::string("cannot bind a free port on 127.0.0.1")
                                           : "cannot bind 127.0.0.1:" + std::to_string(port));
    return bound;
}

void Service::run()
{
    if (!stopRequested_)
        server_->listen_after_bind();
    runEnded_ = true;
}

void Service::stop()
{
    stopRequested_ = true;
    faults_.stop();
    // httplib ignores stop() until listening has begun; a stop that arrives
    // just before waits for it (run() sees the flag when it comes later).
    for (int i = 0; i < 1000 && !server_->is_running() && !runEnded_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_->stop();
}

void Service::handle(const httplib::Request &request, httplib::Response &response)
{
    Call call = Call::fromTarget(request.method, request.target);
    for (const auto &[name, value] : HttpServer::receivedHeaders()) {
        auto &joined = call.headers[Encoding::lower(name)];
        joined += joined.empty() ? value : ", " + value;
    }
    call.body = request.body;

    Reply reply;
    if (call.path.starts_with(controlPrefix)) {
        call.requestId = "ctl-" + std::to_string(++controlSeq_);
        std::lock_guard lock(stateMutex_);
        reply = control_.dispatch(call);
    } else {
        log_.record(call);
        // A chunked body may pass the limit by less than its framing.
        reply = call.body.size() > Call::maxUploadBytes ? bodyTooLarge(call.path) : answer(call);
    }
    reply.header("x-request-id", call.requestId);
    write(reply, response);
}

Reply Service::answer(Call &call)
{
    const auto fault = faults_.take(call.method, call.path, Encoding::percentDecode(call.path, false));
    if (fault) {
        if (auto canned = fault->cannedReply())
            return *canned;
        if (fault->kind == Fault::Kind::Stall) {
            faults_.wait(fault->wait);
            return Reply::failure(504, "STALL_RELEASED", "the stalled request was released");
        }
        if (fault->kind == Fault::Kind::Delay)
            faults_.wait(fault->wait);
    }

    Reply reply;
    {
        std::lock_guard lock(stateMutex_);
        reply = api_.dispatch(call);
    }
    if (fault && fault->kind == Fault::Kind::CloseMidBody) {
        if (reply.body.size() < 2)
            reply.body = R"({"data": {"note": "this reply is cut off before its end"}})";
        reply.truncateAfter = reply.body.size() / 2;
    }
    return reply;
}

} // namespace PellarSample
