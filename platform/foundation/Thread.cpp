#include "platform/foundation/Thread.h"

#include <future>
#include <pthread.h>

namespace foundation {

Thread::Thread(std::string name, Body body) {
    std::promise<std::shared_ptr<RunLoop>> ready;
    auto loopMade = ready.get_future();
    m_thread = std::thread([name = std::move(name), body = std::move(body), &ready]() {
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        auto loop = RunLoop::currentShared();
        // The whole life of the thread counts as running for a simulated clock, so that
        // time does not move on while the body sets itself up.
        RunLoop::RunScope scope(*loop);
        ready.set_value(loop);
        if (body) {
            body(*loop);
        } else {
            RunLoop::Source keepAlive(*loop);
            loop->run();
        }
    });
    m_loop = loopMade.get();
}

Thread::~Thread() {
    if (m_thread.joinable()) {
        m_loop->stop();
        m_thread.join();
    }
}

void Thread::join() {
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace foundation
