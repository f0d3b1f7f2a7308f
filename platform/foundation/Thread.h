#pragma once

#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace foundation {

// A thread of its own with its own run loop. The constructor returns once the loop exists,
// so that work can be posted to it (and, on a simulated clock, so that the clock knows it).
// `body` runs on the thread with its loop as argument; when none is given the thread runs
// its loop until stopped. The destructor stops the loop and joins.
class Thread {
public:
    using Body = std::function<void(RunLoop& loop)>;

    explicit Thread(std::string name, Body body = {});
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    RunLoop& loop() const { return *m_loop; }
    std::shared_ptr<RunLoop> loopShared() const { return m_loop; }
    // Waits for the thread to end (it ends when its body returns).
    void join();
    bool joinable() const { return m_thread.joinable(); }

private:
    std::shared_ptr<RunLoop> m_loop;
    std::thread m_thread;
};

} // namespace foundation
