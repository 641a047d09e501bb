#include "RequestLog.h"

#include "Call.h"
#include "Encoding.h"
#include "Reply.h"

#include <stdexcept>

namespace PellarSample {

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
    if (Encoding::isUtf8(call.body))
        entry["body"] = call.body;
    else
        entry["body_base64"] = Encoding::base64(call.body);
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
