#pragma once

#include "platform/foundation/RunLoop.h"

#include <chrono>
#include <functional>
#include <thread>

namespace packs_testing {

// Runs what is due on the main run loop every few milliseconds of real time until
// condition holds (for conditions that no task posted to the main loop announces, such as
// workers ending), at most a minute. A simulated clock does not move meanwhile. Returns
// whether it held.
inline bool runMainLoopUntil(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        foundation::RunLoop::main().runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    foundation::RunLoop::main().runPending();
    return true;
}

} // namespace packs_testing
