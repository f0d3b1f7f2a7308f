#include "packs/tasks/TransferTask.h"

#include "platform/foundation/RunLoop.h"

namespace packs {

namespace {

// The wait has no clock limit of its own: the request's time-out ends a stalled transfer.
constexpr double longestWait = 24 * 3600;

} // namespace

void TransferTask::cancel() {
    TaskCallback::cancel();
    std::shared_ptr<foundation::RunLoop> loop;
    {
        std::lock_guard lock(m_mutex);
        loop = m_loop;
    }
    if (!loop)
        return;
    // Wakes the worker's wait, which then sees the flag and stops the transfer.
    std::weak_ptr<BaseTask> weak = weak_from_this();
    loop->post([weak] {
        if (auto self = std::static_pointer_cast<TransferTask>(weak.lock()))
            self->m_transfer.cancel();
    });
}

void TransferTask::runTransfer(net::HttpRequest request, net::HttpClient::Callbacks callbacks) {
    auto loop = foundation::RunLoop::currentShared();
    {
        std::lock_guard lock(m_mutex);
        m_loop = loop;
    }
    if (isCancelled())
        return;
    auto complete = std::move(callbacks.onComplete);
    callbacks.onComplete = [this,
                            complete = std::move(complete)](foundation::Result<net::HttpResponse> result) {
        if (complete)
            complete(std::move(result));
        m_finished.store(true);
    };
    m_transfer = net::HttpClient::start(std::move(request), std::move(callbacks), loop);
    loop->runUntil([this] { return m_finished.load() || isCancelled(); }, longestWait);
    m_transfer.cancel();
    std::lock_guard lock(m_mutex);
    m_loop.reset();
}

void TransferTask::finishTransfer() {
    m_finished.store(true);
    m_transfer.cancel();
}

} // namespace packs
