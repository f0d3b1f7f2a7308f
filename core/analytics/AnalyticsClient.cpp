/*
 * Queues analytics hits in memory and in a JSON file, and posts them in batches to the configured
 * endpoint. record() numbers a hit, appends it and rewrites the file; dispatch(), called directly
 * or by the timer, sends a copy of the queue and removes the sent hits by number once the endpoint
 * has accepted them. A failed send leaves the queue as it was, so the next one tries again.
 * m_mutex guards the queue and the timer but is not held during the request; m_dispatchMutex
 * covers a whole send and is taken first.
 */
#include "core/analytics/AnalyticsClient.h"

#include "core/config/BuildSettings.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Thread.h"
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <system_error>

namespace orvelle {
namespace {

using foundation::Array;
using foundation::Dictionary;
using foundation::Value;

// A queue file larger than this is not one of ours.
constexpr std::size_t maximumQueueFileSize = 16 * 1024 * 1024;
constexpr double requestTimeout = 30;

std::int64_t sequenceOf(const Value& hit) {
    return hit["sequence"].intValue();
}

} // namespace

AnalyticsClient& AnalyticsClient::shared() {
    // Never destroyed: its sending thread must not be stopped while the process's other
    // objects (run loops, the clock) are torn down at exit.
    static AnalyticsClient& client =
        *new AnalyticsClient({foundation::Sandbox::libraryPath() / "Analytics" / "queue.json",
                              BuildSettings::shared().stringForKey(BuildSettings::analyticsEndpointKey)});
    return client;
}

AnalyticsClient::AnalyticsClient(Options options) : m_options(std::move(options)) {
    // Needs no lock, as no other thread can know the client during its construction. Hits left by
    // an earlier run join the queue here.
    loadQueue();
}

AnalyticsClient::~AnalyticsClient() {
    {
        std::lock_guard lock(m_mutex);
        m_dispatchTimer.cancel();
    }
    // Done after the lock is released: a dispatch() still running on the thread needs m_mutex to
    // finish, and stopping the thread while holding it could wait forever.
    m_thread.reset();
}

void AnalyticsClient::setDispatchInterval(double seconds) {
    std::lock_guard lock(m_mutex);
    // Zero, negative numbers and NaN all switch the periodic sending off.
    m_dispatchInterval = seconds > 0 ? seconds : 0;
    // The old timer goes first, so that a new interval replaces it and two timers do not run side
    // by side.
    m_dispatchTimer.cancel();
    if (m_dispatchInterval == 0)
        return;
    if (!m_thread)
        m_thread = std::make_unique<foundation::Thread>("analytics");
    // The timer runs on this client's own thread, which the destructor stops before the
    // client goes.
    m_dispatchTimer = m_thread->loop().schedule(
        m_dispatchInterval,
        [this, failedBefore = false]() mutable {
            auto sent = dispatch();
            // Offline, every period fails the same way: say so once.
            if (!sent && !failedBefore)
                foundation::logf("analytics: {}; the hits stay queued", sent.error().message());
            // A success clears the flag, so the next outage is logged again.
            failedBefore = !sent;
        },
        m_dispatchInterval);
}

double AnalyticsClient::dispatchInterval() const {
    std::lock_guard lock(m_mutex);
    return m_dispatchInterval;
}

AnalyticsTracker& AnalyticsClient::trackerWithTrackingId(std::string_view trackingId) {
    std::lock_guard lock(m_mutex);
    // Trackers are held by pointer, so a reference given out earlier stays valid when the map
    // grows. The same id gives the same tracker.
    auto found = m_trackers.find(trackingId);
    if (found == m_trackers.end())
        found = m_trackers
                    .emplace(std::string(trackingId),
                             std::make_unique<AnalyticsTracker>(*this, std::string(trackingId)))
                    .first;
    return *found->second;
}

Array AnalyticsClient::queuedHits() const {
    std::lock_guard lock(m_mutex);
    return m_queue;
}

foundation::Result<void> AnalyticsClient::dispatch() {
    // Held until the end of the send. Two overlapping calls would otherwise copy the same hits and
    // post them twice.
    std::lock_guard dispatching(m_dispatchMutex);
    Array hits;
    {
        std::lock_guard lock(m_mutex);
        // With no endpoint or no hits there is nothing to do, which counts as success and not as
        // an error.
        if (m_options.endpoint.empty() || m_queue.empty())
            return {};
        // The copy lets record() go on adding hits while the request is under way.
        hits = m_queue;
    }
    // Must be read before hits is moved into the body below. Numbers rise along the queue, so the
    // last hit has the highest of the batch.
    std::int64_t lastSent = sequenceOf(hits.back());
    auto body = foundation::Json::serialize(Value(Dictionary{{"hits", std::move(hits)}}));
    if (!body)
        return body.error().withContext("send analytics");

    net::HttpRequest request;
    request.method = "POST";
    request.url = m_options.endpoint;
    request.setHeader("Content-Type", "application/json");
    request.body = std::move(*body);
    request.timeout = requestTimeout;
    auto response = net::HttpClient::send(request);
    if (!response)
        return response.error().withContext("send analytics");
    if (response->statusCode < 200 || response->statusCode > 299)
        return foundation::Error(
            fmt::format("send analytics: the endpoint answered {}", response->statusCode));

    std::lock_guard lock(m_mutex);
    // Goes by number and not by count, because during the request record() may have added hits or
    // dropped old ones. If 4 to 6 were sent and 7 arrived meanwhile, lastSent is 6 and 7 stays.
    std::erase_if(m_queue, [&](const Value& hit) { return sequenceOf(hit) <= lastSent; });
    // Should the program end before this write, the file still lists the sent hits and the next
    // run posts them again.
    writeQueueLocked();
    return {};
}

void AnalyticsClient::record(Dictionary hit) {
    // Stamped when the hit is recorded, since sending may happen much later.
    hit.set("time", foundation::Clock::unixTime(foundation::Clock::shared().now()));
    std::lock_guard lock(m_mutex);
    Dictionary numbered{{"sequence", m_nextSequence++}};
    for (auto& [key, value] : hit)
        numbered.set(key, value);
    m_queue.emplace_back(std::move(numbered));
    // Beyond the limit the oldest hits are given up: with a limit of 3 and 4 hits, the first is
    // erased.
    if (m_queue.size() > m_options.maximumHits)
        m_queue.erase(m_queue.begin(), m_queue.end() - static_cast<std::ptrdiff_t>(m_options.maximumHits));
    writeQueueLocked();
}

void AnalyticsClient::loadQueue() {
    std::error_code error;
    if (!std::filesystem::exists(m_options.queuePath, error))
        return;
    auto bytes = foundation::File::read(m_options.queuePath, maximumQueueFileSize);
    // A read error is carried on as a failed parse, so that one check below handles both and the
    // log can name the cause.
    auto parsed = bytes ? foundation::Json::parse(*bytes) : foundation::Result<Value>(bytes.error());
    const Array* hits = parsed ? (*parsed)["hits"].array() : nullptr;
    // One entry that is not a dictionary refuses the whole file, and the queue then stays empty.
    if (!hits ||
        !std::all_of(hits->begin(), hits->end(), [](const Value& hit) { return hit.dictionary(); })) {
        foundation::logf("analytics: the queue {} cannot be read ({}); starting a new one",
                         m_options.queuePath.string(), parsed ? "not a queue" : parsed.error().message());
        return;
    }
    m_queue = *hits;
    if (m_queue.size() > m_options.maximumHits)
        m_queue.erase(m_queue.begin(), m_queue.end() - static_cast<std::ptrdiff_t>(m_options.maximumHits));
    // Numbering must continue above the queued hits, or dispatch() could take a new hit for one
    // already sent. A saved 5 beside a queued hit 9 is raised to 10 by the loop below.
    m_nextSequence = std::max<std::int64_t>(1, (*parsed)["nextSequence"].intValue());
    for (const auto& hit : m_queue)
        m_nextSequence = std::max(m_nextSequence, sequenceOf(hit) + 1);
}

// The caller must hold m_mutex, since the queue and the next number are read here. Failures are
// only logged, and the hits stay in memory for the next write.
void AnalyticsClient::writeQueueLocked() const {
    // The next number is saved next to the hits because an emptied queue would otherwise lose it
    // and numbering would start over.
    auto text =
        foundation::Json::serialize(Value(Dictionary{{"nextSequence", m_nextSequence}, {"hits", m_queue}}));
    if (!text) {
        foundation::logf("analytics: {}", text.error().message());
        return;
    }
    std::error_code error;
    // The error is not looked at here: if the folder is missing, the write below fails and is
    // logged.
    std::filesystem::create_directories(m_options.queuePath.parent_path(), error);
    auto written = foundation::File::writeAtomically(
        m_options.queuePath, std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()),
        0600);
    if (!written)
        foundation::logf("analytics: {}", written.error().message());
}

} // namespace orvelle
