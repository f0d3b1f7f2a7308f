/*
 * Carries the events of one request from the network thread to the run loop that started it.
 * Response, body and outcome are each posted as a task that keeps the transfer alive and checks
 * for cancellation when it runs. Body pieces gather in a shared block that the network thread
 * extends until the loop takes it, which limits the number of calls. Completing or cancelling
 * takes the hold that keeps the loop running, whichever comes first.
 */
#include "platform/net/AsyncTransfer.h"

#include "platform/net/NetworkThread.h"

#include <chrono>

namespace net {

AsyncTransfer::AsyncTransfer(std::shared_ptr<foundation::RunLoop> loop, HttpClient::Callbacks callbacks)
    : m_loop(loop), m_callbacks(std::move(callbacks)), m_hold(std::make_shared<Hold>()) {
    // The loop is dereferenced here, so it must not be null; afterwards only a weak reference is
    // kept.
    m_hold->source = std::make_unique<foundation::RunLoop::Source>(*loop);
    m_hold->activity = std::make_unique<foundation::ClockActivity>();
}

void AsyncTransfer::post(std::function<void(AsyncTransfer&)> event) {
    if (isCancelled())
        return;
    if (auto loop = m_loop.lock()) {
        loop->post([self = shared_from_this(), event = std::move(event)] {
            // Checked again because a cancel may come between posting and running.
            if (!self->isCancelled())
                event(*self);
        });
    }
}

void AsyncTransfer::deliverResponse(const HttpResponse& head) {
    // Kept for the progress calls; without a response before the data they report -1 as the
    // expected length.
    m_expected = head.expectedLength;
    post([head](AsyncTransfer& self) {
        if (self.m_callbacks.onResponse)
            self.m_callbacks.onResponse(head);
    });
}

namespace {

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

void AsyncTransfer::deliverData(std::string_view piece) {
    m_received += static_cast<std::int64_t>(piece.size());
    if (m_pending) {
        bool joined = false;
        {
            std::lock_guard lock(m_pending->mutex);
            // The loop's thread sets delivered under the same lock when it takes the bytes, so a
            // piece either joins in time or starts a new block; none is lost.
            if (!m_pending->delivered) {
                m_pending->bytes.append(piece);
                m_pending->received = m_received;
                joined = true;
            }
        }
        if (joined) {
            postHeldData();
            return;
        }
    }
    m_pending = std::make_shared<PendingData>();
    m_pending->bytes = std::string(piece);
    m_pending->received = m_received;
    m_pendingPosted = false;
    postHeldData();
}

double AsyncTransfer::postHeldData(bool now) {
    if (!m_pending || m_pendingPosted)
        return -1;
    // With the last post at 10.000 s and the time now 10.005 s, 0.015 s remain, and the bytes stay
    // held unless now is set.
    double due = m_lastPostedAt + joinWindow - monotonicSeconds();
    if (due > 0 && !now)
        return due;
    postPending();
    return -1;
}

void AsyncTransfer::postPending() {
    // Stops the same block from being posted twice; pieces that join it later travel with the task
    // already queued.
    m_pendingPosted = true;
    m_lastPostedAt = monotonicSeconds();
    // Posted before any later event of the transfer (its outcome included), so it goes first.
    post([pending = m_pending, expected = m_expected](AsyncTransfer& self) {
        std::string bytes;
        std::int64_t received;
        {
            std::lock_guard lock(pending->mutex);
            pending->delivered = true;
            // Taken out under the lock, while the callbacks run after it is released, so a slow
            // callback does not block the network thread.
            bytes = std::move(pending->bytes);
            received = pending->received;
        }
        if (self.m_callbacks.onData)
            self.m_callbacks.onData(std::move(bytes));
        // onData may have cancelled the request.
        if (!self.isCancelled() && self.m_callbacks.onProgress)
            self.m_callbacks.onProgress(received, expected);
    });
}

void AsyncTransfer::complete(foundation::Result<HttpResponse> result) {
    // Bytes held back go before the outcome.
    postHeldData(true);
    std::shared_ptr<Hold> hold;
    {
        // cancel() may take the hold from another thread at the same moment; the lock lets only
        // one of them have it.
        std::lock_guard lock(m_holdMutex);
        hold = std::move(m_hold);
    }
    auto loop = m_loop.lock();
    if (!loop || isCancelled())
        return;
    auto outcome = std::make_shared<foundation::Result<HttpResponse>>(std::move(result));
    // The hold travels with the task: it ends when the outcome was delivered, or when a loop
    // that has ended drops the task.
    loop->post([self = shared_from_this(), outcome, hold] {
        if (self->isCancelled())
            return;
        // Set before the callback runs, so a cancel() from inside it returns early. The callbacks
        // are cleared first as well, which releases what they captured.
        self->m_finished = true;
        auto onComplete = std::move(self->m_callbacks.onComplete);
        self->m_callbacks = {};
        if (onComplete)
            onComplete(std::move(*outcome));
    });
}

void AsyncTransfer::cancel() {
    // Only the first call on an unfinished transfer goes on; the flag alone already silences tasks
    // in the queue.
    if (m_cancelled.exchange(true) || m_finished)
        return;
    NetworkThread::shared().wake();
    std::shared_ptr<Hold> hold;
    {
        std::lock_guard lock(m_holdMutex);
        hold = std::move(m_hold);
    }
    // The callbacks may be running right now (a callback cancelling its own request): they
    // are let go at the loop's next turn instead.
    if (auto loop = m_loop.lock())
        loop->post([self = shared_from_this()] { self->m_callbacks = {}; });
}

} // namespace net
