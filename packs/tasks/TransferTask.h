#pragma once

#include "packs/tasks/TaskCallback.h"
#include "platform/net/HttpClient.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace foundation {
class RunLoop;
}

namespace packs {

// Base of the tasks that wait for one HTTP transfer on their worker: the transfer's
// callbacks arrive in the worker's run loop, and the task waits there until the transfer
// is done or the task is cancelled. A stalled server ends the transfer through the
// request's own time-out; cancel() stops the transfer at once.
class TransferTask : public TaskCallback {
public:
    // Cancels, and stops a running transfer.
    void cancel() override;

protected:
    // Starts the request on the calling worker and returns when finishTransfer() was
    // called, the transfer ended (its outcome delivered) or the task was cancelled.
    void runTransfer(net::HttpRequest request, net::HttpClient::Callbacks callbacks);
    // Ends the wait; from a transfer callback, also stops the transfer.
    void finishTransfer();
    bool transferFinished() const { return m_finished.load(); }

private:
    std::atomic<bool> m_finished{false};
    std::mutex m_mutex;
    std::shared_ptr<foundation::RunLoop> m_loop; // guarded by m_mutex; the worker's, while waiting
    net::HttpTask m_transfer;                    // worker only
};

} // namespace packs
