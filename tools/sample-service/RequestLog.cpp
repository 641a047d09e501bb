#include "RequestLog.h"

#include "Call.h"
#include "Encoding.h"
#include "Reply.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace PellarSample {

namespace {

constexpr std::size_t loggedBodyBytes = 64 * 1024;

} // namespace

RequestLog::RequestLog(const std::string &filePath)
{
    if (filePath.empty())
        return;
    file_.open(filePath, std::ios::out | std::ios::trunc);
    if (!file_)
        throw std::runtime_error("cannot write the request log " + filePath);
}

nlohmann::json RequestLog::record(Call &call)
{
    std::lock_guard lock(mutex_);
    const auto seq = nextSeq_++;
    call.requestId = "req-" + std::to_string(seq);
    nlohmann::json entry = {
        {"seq", seq},
        {"request_id", call.requestId},
        {"method", call.method},
        {"target", call.target},
        {"headers", call.headers},
    };
    // The start of a large body is enough to tell what was sent, and keeping
    // whole bodies would grow the service with every refused upload. A cut
    // text is cut between characters, so it stays text.
    auto kept = std::min(call.body.size(), loggedBodyBytes);
    while (kept < call.body.size() && kept > 0 && (static_cast<unsigned char>(call.body[kept]) & 0xC0) == 0x80)
        --kept;
    const std::string_view body(call.body.data(), kept);
    if (Encoding::isUtf8(body))
        entry["body"] = body;
    else
        entry["body_base64"] = Encoding::base64(body);
    if (kept < call.body.size())
        entry["body_cut"] = call.body.size() - kept;
    entries_.push_back(entry);
    if (file_.is_open()) {
        // Flushed per line so a killed run still leaves a readable record.
        file_ << dumpJson(entry) << '\n';
        file_.flush();
    }
    return entry;
}

nlohmann::json RequestLog::entries() const
{
    std::lock_guard lock(mutex_);
    return nlohmann::json(entries_);
}

void RequestLog::clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
}

} // namespace PellarSample
