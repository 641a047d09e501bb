#include "Faults.h"

namespace PellarSample {

void Faults::add(Fault fault)
{
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
}

std::optional<Fault> Faults::take(const std::string &method, const std::string &rawPath, const std::string &decodedPath)
{
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (!it->matches(method, rawPath, decodedPath))
            continue;
        Fault taken = *it;
        if (it->timesLeft && --*it->timesLeft == 0)
            faults_.erase(it);
        return taken;
    }
    return std::nullopt;
}

nlohmann::json Faults::list() const
{
    std::lock_guard lock(mutex_);
    auto listed = nlohmann::json::array();
    for (const auto &fault : faults_) {
        auto entry = fault.asked;
        if (fault.timesLeft)
            entry["times"] = *fault.timesLeft;
        listed.push_back(entry);
    }
    return listed;
}

void Faults::clear()
{
    {
        std::lock_guard lock(mutex_);
        faults_.clear();
        ++generation_;
    }
    released_.notify_all();
}

void Faults::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        ++generation_;
    }
    released_.notify_all();
}

bool Faults::wait(std::chrono::milliseconds duration)
{
    std::unique_lock lock(mutex_);
    const auto generation = generation_;
    return !released_.wait_for(lock, duration, [&] { return stopped_ || generation_ != generation; });
}

} // namespace PellarSample
