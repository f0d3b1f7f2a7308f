/*
 * Gets locations from the GeoClue service over the D-Bus system bus, on a worker thread started by
 * start(). The worker opens its own connection, sets up a client, and then alternates between
 * handling bus messages and sleeping in poll. Provider and worker share a Session, through which
 * fixes and errors reach the handler, and an atomic status. stop() clears the handler and wakes
 * the worker without joining it; the next start() or the destructor does that.
 */
#include "platform/location/GeoClueLocationProvider.h"

#include "platform/foundation/Clock.h"

#include <cerrno>
#include <cmath>
#include <fmt/format.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

namespace location {

// What the provider shares with its worker thread.
struct GeoClueLocationProvider::Session {
    // Held while the handler runs and not recursive, so a handler must not call start() or stop()
    // on its provider.
    std::mutex mutex;
    Handler handler; // guarded by mutex; cleared by stop()
    // An eventfd that stop() makes readable. It closes with the last owner of the session, so the
    // worker can still poll it after the provider has let go.
    int stopFile = -1;

    ~Session() {
        if (stopFile >= 0)
            close(stopFile);
    }

    // Calls the handler unless the provider stopped; under the lock, so that stop() returns
    // only once no call is running.
    void deliver(foundation::Result<Location> outcome) {
        std::lock_guard lock(mutex);
        if (handler)
            handler(std::move(outcome));
    }
};

namespace {

constexpr const char* managerPath = "/org/freedesktop/GeoClue2/Manager";
constexpr const char* managerInterface = "org.freedesktop.GeoClue2.Manager";
constexpr const char* clientInterface = "org.freedesktop.GeoClue2.Client";
constexpr const char* locationInterface = "org.freedesktop.GeoClue2.Location";
// Ten seconds. stopFile does not interrupt a bus call in progress, so joining the worker can take
// this long for a call the service leaves unanswered.
constexpr std::uint64_t callTimeoutMicroseconds = 10'000'000;

using Status = AuthorizationStatus;

struct BusCloser {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageReleaser {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using BusPointer = std::unique_ptr<sd_bus, BusCloser>;
using MessagePointer = std::unique_ptr<sd_bus_message, MessageReleaser>;

// An sd-bus error that frees itself.
struct BusError {
    // sd-bus fills this in when a call fails, with strings that the destructor frees.
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~BusError() { sd_bus_error_free(&error); }

    // False when no error name is set, as with failures reported by a result code alone.
    bool isRefusal() const {
        return sd_bus_error_has_name(&error, SD_BUS_ERROR_ACCESS_DENIED) ||
               sd_bus_error_has_name(&error, SD_BUS_ERROR_AUTH_FAILED);
    }
    // Prefers the service's own message and name. Otherwise it uses result, which sd-bus returns
    // as a negative errno, hence the sign change.
    foundation::Error describe(std::string_view context, int result) const {
        if (sd_bus_error_is_set(&error))
            return foundation::Error(
                fmt::format("GeoClue: {}: {} ({})", context, error.message ? error.message : "", error.name));
        return foundation::Error::fromErrno(fmt::format("GeoClue: {}", context), -result);
    }
};

// The worker's side of one start: the connection, the client and the fixes it reports.
class GeoClueClient {
public:
    GeoClueClient(std::shared_ptr<GeoClueLocationProvider::Session> session,
                  std::shared_ptr<std::atomic<Status>> status)
        : m_session(std::move(session)), m_status(std::move(status)) {}

    void run(const std::string& desktopId, unsigned accuracyLevel, double fixTimeout);

private:
    // Opens the bus and starts a client; false after delivering the failure.
    bool startClient(const std::string& desktopId, unsigned accuracyLevel);
    // Reports the fixes until stopped; false when the connection broke.
    void waitForFixes(double fixTimeout);
    foundation::Result<Location> readLocation(const std::string& path);
    void fail(const BusError& error, std::string_view context, int result);
    static int onLocationUpdated(sd_bus_message* message, void* userData, sd_bus_error* error);

    // Shared ownership: the worker does not touch the provider object, and both of these last as
    // long as either side needs them.
    std::shared_ptr<GeoClueLocationProvider::Session> m_session;
    std::shared_ptr<std::atomic<Status>> m_status;
    // Used on the worker thread alone, from opening to closing.
    BusPointer m_bus;
    std::string m_clientPath;
    // Set by onLocationUpdated and emptied by waitForFixes once the location has been read.
    std::optional<std::string> m_newLocationPath;
};

void GeoClueClient::fail(const BusError& error, std::string_view context, int result) {
    // A service that refuses is the user's (or the administrator's) no; anything else means
    // the service cannot be reached.
    *m_status = error.isRefusal() ? Status::Denied : Status::Restricted;
    m_session->deliver(error.describe(context, result));
}

// The steps depend on each other: connect, get the client's path, set its properties, listen,
// start. The first failure is delivered with the status set, and ends the attempt.
bool GeoClueClient::startClient(const std::string& desktopId, unsigned accuracyLevel) {
    sd_bus* opened = nullptr;
    int result = sd_bus_open_system(&opened);
    if (result < 0) {
        fail(BusError{}, "open the system bus", result);
        return false;
    }
    m_bus.reset(opened);
    sd_bus_set_method_call_timeout(m_bus.get(), callTimeoutMicroseconds);

    BusError error;
    sd_bus_message* reply = nullptr;
    result = sd_bus_call_method(m_bus.get(), GeoClueLocationProvider::serviceName, managerPath,
                                managerInterface, "GetClient", &error.error, &reply, "");
    // Owns the reply from here on, also on the early returns; after a failed call it is null and
    // nothing is released.
    MessagePointer replyOwner(reply);
    const char* clientPath = nullptr;
    if (result >= 0)
        result = sd_bus_message_read(reply, "o", &clientPath);
    if (result < 0) {
        fail(error, "get a client", result);
        return false;
    }
    // Copied because clientPath points into the reply, which is released when this function ends.
    m_clientPath = clientPath;

    // GeoClue identifies the application by its desktop id, so this has to be set before Start.
    result = sd_bus_set_property(m_bus.get(), GeoClueLocationProvider::serviceName, m_clientPath.c_str(),
                                 clientInterface, "DesktopId", &error.error, "s", desktopId.c_str());
    if (result >= 0)
        result =
            sd_bus_set_property(m_bus.get(), GeoClueLocationProvider::serviceName, m_clientPath.c_str(),
                                clientInterface, "RequestedAccuracyLevel", &error.error, "u", accuracyLevel);
    if (result < 0) {
        fail(error, "set up the client", result);
        return false;
    }
    // Listen before starting, so that a location the service has at hand is not missed.
    result =
        sd_bus_match_signal(m_bus.get(), nullptr, GeoClueLocationProvider::serviceName, m_clientPath.c_str(),
                            clientInterface, "LocationUpdated", onLocationUpdated, this);
    if (result < 0) {
        fail(BusError{}, "listen for locations", result);
        return false;
    }
    // A signal that arrives during this call is queued and reaches onLocationUpdated from
    // sd_bus_process in waitForFixes.
    result = sd_bus_call_method(m_bus.get(), GeoClueLocationProvider::serviceName, m_clientPath.c_str(),
                                clientInterface, "Start", &error.error, nullptr, "");
    if (result < 0) {
        fail(error, "start the client", result);
        return false;
    }
    return true;
}

// Just notes the new object path. The path "/" stands for no location and is skipped, and the text
// is copied because it belongs to the message.
int GeoClueClient::onLocationUpdated(sd_bus_message* message, void* userData, sd_bus_error* /*error*/) {
    auto& client = *static_cast<GeoClueClient*>(userData);
    const char* oldPath = nullptr;
    const char* newPath = nullptr;
    // The properties are read once sd_bus_process() has returned, outside this callback.
    if (sd_bus_message_read(message, "oo", &oldPath, &newPath) >= 0 && newPath &&
        std::string_view(newPath) != "/")
        client.m_newLocationPath = newPath;
    return 0;
}

// Reads the properties one by one with blocking calls. A failure on any of the four numbers fails
// the whole fix, while a missing timestamp does not.
foundation::Result<Location> GeoClueClient::readLocation(const std::string& path) {
    Location fix;
    struct Field {
        const char* name;
        double* value;
    };
    // Stays negative when the service's value is not finite, which marks the accuracy as unknown.
    double accuracy = -1;
    for (Field field : {Field{"Latitude", &fix.latitude}, Field{"Longitude", &fix.longitude},
                        Field{"Altitude", &fix.altitude}, Field{"Accuracy", &accuracy}}) {
        BusError error;
        int result =
            sd_bus_get_property_trivial(m_bus.get(), GeoClueLocationProvider::serviceName, path.c_str(),
                                        locationInterface, field.name, &error.error, 'd', field.value);
        if (result < 0)
            return error.describe(fmt::format("read the {}", field.name), result);
    }
    // The limits themselves are allowed: latitude 90 and longitude -180 pass, 90.1 does not. NaN
    // needs the isfinite test, since its comparisons with the limits are false.
    if (!std::isfinite(fix.latitude) || !std::isfinite(fix.longitude) || std::fabs(fix.latitude) > 90 ||
        std::fabs(fix.longitude) > 180)
        return foundation::Error(
            fmt::format("GeoClue: a location off the globe ({}, {})", fix.latitude, fix.longitude));
    // The service gives the lowest double for an unknown altitude.
    if (!std::isfinite(fix.altitude) || std::fabs(fix.altitude) > 100'000)
        fix.altitude = 0;
    fix.horizontalAccuracy = std::isfinite(accuracy) ? accuracy : -1;

    // The current time stands unless the service gives a usable timestamp below.
    fix.timestamp = foundation::Date{foundation::Clock::shared().now()};
    BusError error;
    sd_bus_message* reply = nullptr;
    if (sd_bus_get_property(m_bus.get(), GeoClueLocationProvider::serviceName, path.c_str(),
                            locationInterface, "Timestamp", &error.error, &reply, "(tt)") >= 0) {
        MessagePointer replyOwner(reply);
        std::uint64_t seconds = 0;
        std::uint64_t microseconds = 0;
        // The two parts are joined into one number of seconds: 1000 and 500000 give 1000.5. Zero
        // seconds counts as no timestamp.
        if (sd_bus_message_read(reply, "(tt)", &seconds, &microseconds) >= 0 && seconds > 0)
            fix.timestamp =
                foundation::Date{foundation::Clock::absoluteTime(double(seconds) + microseconds / 1e6)};
    }
    return fix;
}

void GeoClueClient::waitForFixes(double fixTimeout) {
    foundation::Clock& clock = foundation::Clock::shared();
    // Applies to the first fix only; once it is empty, the wait for further fixes has no limit.
    std::optional<double> fixDeadline = clock.monotonic() + fixTimeout;
    for (;;) {
        // Handles at most one piece of work: positive means there may be more, zero that the bus
        // has nothing left to do. poll is reached only after zero, as messages already read into
        // memory would not wake it.
        int result = sd_bus_process(m_bus.get(), nullptr);
        if (result < 0) {
            m_session->deliver(foundation::Error::fromErrno("GeoClue: the connection broke", -result));
            return;
        }
        // Looked at before result, because the call that ran onLocationUpdated also returned a
        // positive number.
        if (m_newLocationPath) {
            auto fix = readLocation(*m_newLocationPath);
            m_newLocationPath.reset();
            // A failed read is delivered too but leaves the deadline running, so a timeout can
            // still follow it.
            if (fix) {
                *m_status = Status::Authorized;
                fixDeadline.reset();
            }
            m_session->deliver(std::move(fix));
            continue;
        }
        if (result > 0)
            continue;

        int waitMilliseconds = -1;
        if (fixDeadline) {
            double remaining = *fixDeadline - clock.monotonic();
            if (remaining <= 0) {
                // Cleared so that the timeout is reported once; the loop keeps listening, and a
                // later fix is still delivered.
                fixDeadline.reset();
                m_session->deliver(
                    foundation::Error(fmt::format("GeoClue: no location within {} seconds", fixTimeout)));
                continue;
            }
            // Rounded up: 0.4 ms left becomes 1, where 0 would make poll return at once and the
            // loop spin.
            waitMilliseconds = int(std::ceil(remaining * 1000));
        }
        std::uint64_t busTimeout = 0;
        // sd-bus gives an absolute CLOCK_MONOTONIC time in microseconds, so it is compared with
        // that clock directly and not with the process's Clock, which may be simulated.
        if (sd_bus_get_timeout(m_bus.get(), &busTimeout) > 0 && busTimeout != UINT64_MAX) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::uint64_t nowMicroseconds =
                std::uint64_t(now.tv_sec) * 1'000'000 + std::uint64_t(now.tv_nsec) / 1000;
            // Also rounded up: 1500 microseconds become (1500 + 999) / 1000 = 2 ms. A time already
            // past gives 0, so poll does not block.
            int busMilliseconds =
                busTimeout > nowMicroseconds ? int((busTimeout - nowMicroseconds + 999) / 1000) : 0;
            // Takes the earlier of the two waits. The value -1 means no limit and is handled
            // apart, as std::min would choose it.
            waitMilliseconds =
                waitMilliseconds < 0 ? busMilliseconds : std::min(waitMilliseconds, busMilliseconds);
        }
        pollfd files[2] = {{sd_bus_get_fd(m_bus.get()), short(sd_bus_get_events(m_bus.get())), 0},
                           {m_session->stopFile, POLLIN, 0}};
        // An interrupted poll leaves revents at zero, so the loop simply goes round again.
        if (poll(files, 2, waitMilliseconds) < 0 && errno != EINTR) {
            m_session->deliver(foundation::Error::fromErrno("GeoClue: wait for the bus", errno));
            return;
        }
        // The eventfd is never read, so it stays readable and a stop that came during a bus call
        // is still seen here.
        if (files[1].revents & POLLIN)
            return;
    }
}

void GeoClueClient::run(const std::string& desktopId, unsigned accuracyLevel, double fixTimeout) {
    if (!startClient(desktopId, accuracyLevel))
        return;
    waitForFixes(fixTimeout);
    // The service stops its sources once no client needs them; a failure here changes nothing.
    sd_bus_call_method(m_bus.get(), GeoClueLocationProvider::serviceName, m_clientPath.c_str(),
                       clientInterface, "Stop", nullptr, nullptr, "");
}

} // namespace

GeoClueLocationProvider::GeoClueLocationProvider(std::string desktopId, double fixTimeout)
    : m_desktopId(std::move(desktopId)), m_fixTimeout(fixTimeout),
      m_status(std::make_shared<std::atomic<Status>>(Status::NotDetermined)) {}

GeoClueLocationProvider::~GeoClueLocationProvider() {
    stop();
    if (m_worker.joinable())
        m_worker.join();
}

// Maps a wanted accuracy to the number sent as RequestedAccuracyLevel. Upper bounds are inclusive
// and the first match wins: 10 gives 8, 65 gives 6, 3000 gives 4 and 50000 gives 1. Zero and
// negative values give 8.
unsigned GeoClueLocationProvider::accuracyLevel(double desiredAccuracy) {
    if (desiredAccuracy <= 10)
        return 8;
    if (desiredAccuracy <= 100)
        return 6;
    if (desiredAccuracy <= 1000)
        return 5;
    if (desiredAccuracy <= 25000)
        return 4;
    return 1;
}

// Joins the previous worker before making a new one, so two never run together. This can block
// while the old one finishes a bus call.
void GeoClueLocationProvider::start(double desiredAccuracy, Handler handler) {
    stop();
    // The previous worker was told to stop; it leaves as soon as its current call returns.
    if (m_worker.joinable())
        m_worker.join();
    auto session = std::make_shared<Session>();
    session->handler = std::move(handler);
    session->stopFile = eventfd(0, EFD_CLOEXEC);
    if (session->stopFile < 0) {
        // Here the handler is called on the caller's thread, before start() returns; m_session
        // stays empty, so a later stop() has nothing to do.
        session->deliver(foundation::Error::fromErrno("GeoClue: make a wake-up file", errno));
        return;
    }
    m_session = session;
    // Everything is captured by value and this is not, so the worker holds no pointer to the
    // provider.
    m_worker = std::thread([session, status = m_status, desktopId = m_desktopId,
                            level = accuracyLevel(desiredAccuracy), timeout = m_fixTimeout] {
        GeoClueClient client(session, status);
        client.run(desktopId, level, timeout);
    });
}

// Once it returns the handler is not called again, because taking the lock waits for a call in
// progress. Does nothing when already stopped.
void GeoClueLocationProvider::stop() {
    if (!m_session)
        return;
    {
        std::lock_guard lock(m_session->mutex);
        m_session->handler = nullptr;
    }
    // An eventfd takes writes of 8 bytes; any value above zero makes it readable.
    std::uint64_t one = 1;
    // The worker only reads that the file became readable; a failed write leaves it to end
    // at its next wake-up, which changes nothing for the caller.
    [[maybe_unused]] ssize_t written = write(m_session->stopFile, &one, sizeof one);
    m_session.reset();
}

} // namespace location
