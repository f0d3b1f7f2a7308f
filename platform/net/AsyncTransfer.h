#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/HttpClient.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace net {

// One asynchronous request, shared by its HttpTask handle, the network thread and the
// events it posts to its run loop. Internal to platform/net.
class AsyncTransfer : public std::enable_shared_from_this<AsyncTransfer> {
public:
    AsyncTransfer(std::shared_ptr<foundation::RunLoop> loop, HttpClient::Callbacks callbacks);

    // The events, called on the network thread (or, for an outcome known at once, on the
    // starting thread); each is handed to the loop, where it runs unless cancelled by then.
    void deliverResponse(const HttpResponse& head);
    void deliverData(std::string_view piece);
    // Network thread: posts the body bytes held back since the last posted piece once the
    // join window has passed (or at once with now), and answers the seconds until held bytes
    // are due (a negative number when none are held).
    double postHeldData(bool now = false);
    // The loop and the clock are let go once the outcome was delivered (or dropped with a
    // loop that has ended).
    void complete(foundation::Result<HttpResponse> result);
    // Any thread: no callback runs from now on, and the transfer is dropped.
    void cancel();

    bool isCancelled() const { return m_cancelled.load(); }
    bool isFinished() const { return m_finished.load(); }

    // Owned by the network thread while the transfer runs there.
    std::unique_ptr<CurlTransfer> transfer;

private:
    struct Hold {
        std::unique_ptr<foundation::RunLoop::Source> source;
        std::unique_ptr<foundation::ClockActivity> activity;
    };

    void post(std::function<void(AsyncTransfer&)> event);

    // Body bytes posted to the loop (or held back for it) and not yet handed to the
    // callbacks there.
    struct PendingData {
        std::mutex mutex;
        std::string bytes;         // guarded by mutex
        std::int64_t received = 0; // guarded by mutex
        bool delivered = false;    // guarded by mutex
    };
    // A piece arriving this soon (seconds, monotonic) after the last posted one joins it
    // while it waits, or is held back until the window has passed, so that a fast transfer
    // makes about 50 calls a second at most however quickly the loop takes them.
    static constexpr double joinWindow = 0.02;

    void postPending();

    std::weak_ptr<foundation::RunLoop> m_loop;
    std::int64_t m_received = 0;            // network thread only
    std::int64_t m_expected = -1;           // network thread only
    std::shared_ptr<PendingData> m_pending; // network thread only
    double m_lastPostedAt = 0;              // network thread only
    bool m_pendingPosted = false;           // network thread only: m_pending went to the loop
    HttpClient::Callbacks m_callbacks;      // used and cleared on the loop's thread only
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
    // Keeps the loop running and a simulated clock still until the outcome is delivered.
    std::mutex m_holdMutex;
    std::shared_ptr<Hold> m_hold; // guarded by m_holdMutex
};

} // namespace net
