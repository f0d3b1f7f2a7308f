#pragma once

#include "platform/location/LocationProvider.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace location {

// Fixes from the desktop's location service, GeoClue 2, on the system bus (libsystemd's
// sd-bus; $DBUS_SYSTEM_BUS_ADDRESS is honoured). A thread of its own per start asks the
// service for a client, starts it at the accuracy level the desired accuracy calls for and
// hands on every location the client reports, until stop(). When the service is missing the
// status becomes restricted, when it refuses (its agent or the user said no) denied, and
// after a fix authorized. The first fix is awaited `fixTimeout` seconds of the clock, after
// which a failure is reported and later fixes are still handed on.
class GeoClueLocationProvider : public LocationProvider {
public:
    static constexpr const char* serviceName = "org.freedesktop.GeoClue2";

    // `desktopId` is the name the service knows the program by (its desktop file's name).
    explicit GeoClueLocationProvider(std::string desktopId = "orvelle", double fixTimeout = 30);
    ~GeoClueLocationProvider() override;
    GeoClueLocationProvider(const GeoClueLocationProvider&) = delete;
    GeoClueLocationProvider& operator=(const GeoClueLocationProvider&) = delete;

    void start(double desiredAccuracy, Handler handler) override;
    void stop() override;
    AuthorizationStatus authorizationStatus() const override { return *m_status; }

    // The service's accuracy level for a desired accuracy in metres: 8 exact (10 m or
    // finer), 6 street (100 m), 5 neighbourhood (1 km), 4 city (25 km), 1 country.
    static unsigned accuracyLevel(double desiredAccuracy);

    struct Session;

private:
    std::string m_desktopId;
    double m_fixTimeout;
    std::shared_ptr<std::atomic<AuthorizationStatus>> m_status;
    std::shared_ptr<Session> m_session;
    std::thread m_worker;
};

} // namespace location
