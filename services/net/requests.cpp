// Random identifiers and the detached request launcher with its non-blocking poll.
#include "services/net/transport.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <random>
#include <thread>

namespace qv {

namespace {

// Detached requests still running, so that an exit can wait for them a bounded time. Never destroyed: a
// request may still finish while the program's static objects go away.
struct Detached {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};
Detached& detached() {
    static Detached* state = new Detached;
    return *state;
}

std::string runRequestTask(const std::string& line) {
    return postRequest(line);
}

std::optional<std::string> pollRequest(const std::shared_future<std::string>& reply) {
    if (reply.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    return reply.get();
}

} // namespace

std::string randomHexId() {
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device device;
    std::string id;
    id.reserve(32);
    for (int i = 0; i < 16; ++i) {
        uint32_t draw = device();
        id += digits[(draw >> 28) & 0xF];
        id += digits[(draw >> 24) & 0xF];
    }
    return id;
}

PollFunction startRequest(const std::string& line) {
    std::packaged_task<std::string()> task([line] { return runRequestTask(line); });
    std::shared_future<std::string> reply = task.get_future().share();
    {
        std::lock_guard lock(detached().mutex);
        ++detached().running;
    }
    try {
        std::thread([task = std::move(task)]() mutable {
            task();
            std::lock_guard lock(detached().mutex);
            --detached().running;
            detached().done.notify_all();
        }).detach();
    } catch (...) {
        std::lock_guard lock(detached().mutex);
        --detached().running;
        throw;
    }
    return [reply] { return pollRequest(reply); };
}

bool settleDetachedRequests(int64_t timeoutMs) {
    std::unique_lock lock(detached().mutex);
    return detached().done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [] { return detached().running == 0; });
}

} // namespace qv
