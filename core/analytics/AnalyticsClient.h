#pragma once

#include "core/analytics/AnalyticsTracker.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace foundation {
class Thread;
}

namespace orvelle {

// The usage-analytics client. Trackers record hits (page views and events) into a bounded
// queue kept in a file of the sandbox, so that nothing recorded is lost when the program
// stops; every dispatch interval the whole queue goes to the analytics endpoint in one
// request, and what the endpoint took leaves the queue. With no endpoint the hits stay on
// the machine; past maximumHits the oldest are dropped. Safe from any thread; the sending
// runs on a thread of the client's own.
//
// The request: POST <endpoint>, Content-Type application/json, body {"hits": [hit, ...]},
// oldest first. A hit is {"sequence": n, "trackingId": id, "time": seconds since 1970,
// "type": "pageview", "page": name} or {..., "type": "event", "category": c, "action": a,
// "label": l, "value": v}; sequence numbers grow by one per hit, so that a receiver can tell
// a hit sent again (after an answer that got lost) from a new one. Any 2xx answer counts as
// taken.
class AnalyticsClient {
public:
    struct Options {
        // Where the queue is kept (written with mode 0600).
        std::filesystem::path queuePath;
        // Where hits are posted; empty keeps them local.
        std::string endpoint;
        std::size_t maximumHits = 1000;
    };

    // The program's client: the queue in Library/Analytics/queue.json of the sandbox, the
    // endpoint from the settings of the build ("AnalyticsEndpoint"). Made on first use and
    // kept to the end of the process.
    static AnalyticsClient& shared();

    // Reads what an earlier run left in the queue; a damaged queue is logged and dropped.
    explicit AnalyticsClient(Options options);
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // Sends the queue every `seconds` from now on (on the shared clock); 0 or less stops.
    void setDispatchInterval(double seconds);
    double dispatchInterval() const;

    // The tracker for the id: the same object every time for the same id.
    AnalyticsTracker& trackerWithTrackingId(std::string_view trackingId);

    // The hits waiting to be sent, oldest first.
    foundation::Array queuedHits() const;
    // Sends the queue now, on the calling thread. Nothing to send, or no endpoint, is
    // success; the hits stay queued on failure.
    foundation::Result<void> dispatch();

    const Options& options() const { return m_options; }

private:
    friend class AnalyticsTracker;
    void record(foundation::Dictionary hit);
    void loadQueue();
    void writeQueueLocked() const;

    const Options m_options;
    mutable std::mutex m_mutex;
    foundation::Array m_queue;                                                        // guarded by m_mutex
    std::int64_t m_nextSequence = 1;                                                  // guarded by m_mutex
    std::map<std::string, std::unique_ptr<AnalyticsTracker>, std::less<>> m_trackers; // guarded by m_mutex
    double m_dispatchInterval = 0;                                                    // guarded by m_mutex
    std::mutex m_dispatchMutex;                                                       // one request at a time
    // The sending thread and its timer go first when the client goes: the timer's task
    // uses this object, which outlives them.
    foundation::Timer m_dispatchTimer; // guarded by m_mutex
    std::unique_ptr<foundation::Thread> m_thread;
};

} // namespace orvelle
