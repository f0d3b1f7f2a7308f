#pragma once

#include "platform/location/Location.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <systemd/sd-bus.h>

namespace testing_support {
class BusService;
}

namespace location_testing {

// The desktop's location service as a test plays it, on a test's own bus: a manager that
// hands out one client, a client that records what it is told and, when started, reports
// one location (or refuses, as a service whose agent said no).
class FakeGeoClue {
public:
    struct Behaviour {
        bool refuseStart = false;
        location::Location fix;
        double fixTimestamp = 0; // seconds since 1970, as the service reports it
    };

    FakeGeoClue(const std::string& address, Behaviour behaviour);
    ~FakeGeoClue();
    FakeGeoClue(const FakeGeoClue&) = delete;
    FakeGeoClue& operator=(const FakeGeoClue&) = delete;

    struct Record {
        std::string desktopId;
        unsigned requestedAccuracyLevel = 0;
        int starts = 0;
        int stops = 0;
    };
    Record record() const;

    // The sd-bus callbacks (userdata: this object).
    static int getClient(sd_bus_message* message, void* userData, sd_bus_error* error);
    static int start(sd_bus_message* message, void* userData, sd_bus_error* error);
    static int stop(sd_bus_message* message, void* userData, sd_bus_error* error);
    static int getClientProperty(sd_bus* bus, const char* path, const char* interface, const char* property,
                                 sd_bus_message* reply, void* userData, sd_bus_error* error);
    static int setClientProperty(sd_bus* bus, const char* path, const char* interface, const char* property,
                                 sd_bus_message* value, void* userData, sd_bus_error* error);
    static int getLocationProperty(sd_bus* bus, const char* path, const char* interface, const char* property,
                                   sd_bus_message* reply, void* userData, sd_bus_error* error);

private:
    Behaviour m_behaviour;
    mutable std::mutex m_mutex;
    Record m_record; // guarded by m_mutex
    // Last, so that it stops serving (its thread calls into this object) before the rest goes.
    std::unique_ptr<testing_support::BusService> m_service;
};

} // namespace location_testing
