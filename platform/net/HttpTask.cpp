/*
 * Ties an asynchronous request to its handle: destruction and reassignment both go through
 * cancel().
 */
#include "platform/net/HttpTask.h"

#include "platform/net/AsyncTransfer.h"

namespace net {

HttpTask::~HttpTask() {
    cancel();
}

HttpTask& HttpTask::operator=(HttpTask&& other) noexcept {
    // Without this test, moving a handle onto itself would cancel its own request.
    if (this != &other) {
        cancel();
        m_transfer = std::move(other.m_transfer);
    }
    return *this;
}

void HttpTask::cancel() {
    if (m_transfer)
        m_transfer->cancel();
    m_transfer.reset();
}

bool HttpTask::isRunning() const {
    return m_transfer && !m_transfer->isCancelled() && !m_transfer->isFinished();
}

} // namespace net
