#pragma once

#include <memory>

namespace net {

class AsyncTransfer;

// The handle of an asynchronous request (HttpClient::start). Destroying it, or cancel(),
// stops the request: no callback runs after that. To be sure no callback is running at that
// moment, cancel on the run loop that receives the callbacks (a callback may cancel its own
// request).
class HttpTask {
public:
    HttpTask() = default;
    ~HttpTask();
    HttpTask(HttpTask&& other) noexcept = default;
    // Cancels the request this handle held before.
    HttpTask& operator=(HttpTask&& other) noexcept;
    HttpTask(const HttpTask&) = delete;
    HttpTask& operator=(const HttpTask&) = delete;

    void cancel();
    // Whether the outcome is still to come (not delivered, not cancelled).
    bool isRunning() const;

private:
    friend class HttpClient;
    explicit HttpTask(std::shared_ptr<AsyncTransfer> transfer) : m_transfer(std::move(transfer)) {}

    std::shared_ptr<AsyncTransfer> m_transfer;
};

} // namespace net
