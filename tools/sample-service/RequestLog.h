#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace PellarSample {

struct Call;

// Every request the service received, in arrival order, for tests to read
// back; with a file it also keeps a JSON-lines record of the whole run that
// clearing does not touch.
class RequestLog final {
public:
    explicit RequestLog(const std::string &filePath = {});

    // Numbers the call (its sequence number is never reused in a run) and
    // returns the entry written.
    nlohmann::json record(Call &call);
    nlohmann::json entries() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::uint64_t nextSeq_ = 1;
    std::vector<nlohmann::json> entries_;
    std::ofstream file_;
};

} // namespace PellarSample
