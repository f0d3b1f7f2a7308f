/*
 * Serves three D-Bus objects, a manager, a client and a location, whose vtables route calls to
 * static callbacks. A caller asks the manager for the client's path, sets the client's properties
 * and starts it; the reply is followed by a signal with the location's path, whose properties are
 * answered from m_behaviour. The callbacks run on the service's thread while a test may call
 * record(), so m_record is touched under m_mutex.
 */
#include "tests/platform/location/FakeGeoClue.h"

#include "tests/support/PrivateBus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <systemd/sd-bus.h>

namespace location_testing {
namespace {

constexpr const char* clientPath = "/org/freedesktop/GeoClue2/Client/1";
constexpr const char* locationPath = "/org/freedesktop/GeoClue2/Location/1";

const sd_bus_vtable managerVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetClient", "", "o", FakeGeoClue::getClient, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

// The offset of 0 hands the property callbacks the userdata pointer unchanged, which their cast to
// FakeGeoClue relies on. Without the unprivileged flag sd-bus would check the caller's privileges
// before a call or a write.
const sd_bus_vtable clientVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_WRITABLE_PROPERTY("DesktopId", "s", FakeGeoClue::getClientProperty, FakeGeoClue::setClientProperty,
                             0, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_WRITABLE_PROPERTY("RequestedAccuracyLevel", "u", FakeGeoClue::getClientProperty,
                             FakeGeoClue::setClientProperty, 0, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Start", "", "", FakeGeoClue::start, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Stop", "", "", FakeGeoClue::stop, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("LocationUpdated", "oo", 0),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable locationVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Latitude", "d", FakeGeoClue::getLocationProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Longitude", "d", FakeGeoClue::getLocationProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Altitude", "d", FakeGeoClue::getLocationProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Accuracy", "d", FakeGeoClue::getLocationProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Timestamp", "(tt)", FakeGeoClue::getLocationProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END,
};

} // namespace

// The service is created in the body, once the other members are ready, because it is given this
// object and its thread may call back as soon as it runs.
FakeGeoClue::FakeGeoClue(const std::string& address, Behaviour behaviour) : m_behaviour(behaviour) {
    m_service = std::make_unique<testing_support::BusService>(
        address, "org.freedesktop.GeoClue2",
        std::vector<testing_support::BusService::Object>{
            {"/org/freedesktop/GeoClue2/Manager", "org.freedesktop.GeoClue2.Manager", managerVtable},
            {clientPath, "org.freedesktop.GeoClue2.Client", clientVtable},
            {locationPath, "org.freedesktop.GeoClue2.Location", locationVtable}},
        this);
}

// Defined here because the header just declares BusService, and unique_ptr needs the whole type to
// delete it.
FakeGeoClue::~FakeGeoClue() = default;

// Returns a copy, so the caller can compare its fields after the lock is released.
FakeGeoClue::Record FakeGeoClue::record() const {
    std::lock_guard lock(m_mutex);
    return m_record;
}

int FakeGeoClue::getClient(sd_bus_message* message, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(message, "o", clientPath);
}

int FakeGeoClue::start(sd_bus_message* message, void* userData, sd_bus_error* error) {
    auto& service = *static_cast<FakeGeoClue*>(userData);
    // A refusal is not counted as a start. sd_bus_error_set() fills in the error and returns a
    // negative code, which sd-bus turns into an error reply.
    if (service.m_behaviour.refuseStart)
        return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "Geolocation disabled for UID 1000");
    {
        // Counted before the reply goes out, so a client that has the answer also finds the start
        // in record().
        std::lock_guard lock(service.m_mutex);
        ++service.m_record.starts;
    }
    int result = sd_bus_reply_method_return(message, "");
    if (result < 0)
        return result;
    // The signal carries the old location and then the new one; "/" is a valid object path that
    // stands for no earlier location.
    return sd_bus_emit_signal(sd_bus_message_get_bus(message), clientPath, "org.freedesktop.GeoClue2.Client",
                              "LocationUpdated", "oo", "/", locationPath);
}

int FakeGeoClue::stop(sd_bus_message* message, void* userData, sd_bus_error*) {
    auto& service = *static_cast<FakeGeoClue*>(userData);
    {
        std::lock_guard lock(service.m_mutex);
        ++service.m_record.stops;
    }
    return sd_bus_reply_method_return(message, "");
}

// The vtable sends two properties here, so what is not DesktopId is the accuracy level. The lock
// covers the append, which copies the string out of m_record.
int FakeGeoClue::getClientProperty(sd_bus*, const char*, const char*, const char* property,
                                   sd_bus_message* reply, void* userData, sd_bus_error*) {
    auto& service = *static_cast<FakeGeoClue*>(userData);
    std::lock_guard lock(service.m_mutex);
    if (std::strcmp(property, "DesktopId") == 0)
        return sd_bus_message_append(reply, "s", service.m_record.desktopId.c_str());
    return sd_bus_message_append(reply, "u", service.m_record.requestedAccuracyLevel);
}

int FakeGeoClue::setClientProperty(sd_bus*, const char*, const char*, const char* property,
                                   sd_bus_message* value, void* userData, sd_bus_error*) {
    auto& service = *static_cast<FakeGeoClue*>(userData);
    std::lock_guard lock(service.m_mutex);
    if (std::strcmp(property, "DesktopId") == 0) {
        // After the read this points into the message, which owns the text, so the record takes a
        // copy.
        const char* text = nullptr;
        int result = sd_bus_message_read(value, "s", &text);
        if (result >= 0)
            service.m_record.desktopId = text;
        return result;
    }
    return sd_bus_message_read(value, "u", &service.m_record.requestedAccuracyLevel);
}

int FakeGeoClue::getLocationProperty(sd_bus*, const char*, const char*, const char* property,
                                     sd_bus_message* reply, void* userData, sd_bus_error*) {
    // Needs no lock, as m_behaviour is not written once the service runs.
    const Behaviour& behaviour = static_cast<FakeGeoClue*>(userData)->m_behaviour;
    if (std::strcmp(property, "Timestamp") == 0) {
        // Whole seconds and the rest in microseconds: 1366480800.25 becomes 1366480800 and 250000.
        double seconds = std::floor(behaviour.fixTimestamp);
        return sd_bus_message_append(reply, "(tt)", std::uint64_t(seconds),
                                     std::uint64_t(std::llround((behaviour.fixTimestamp - seconds) * 1e6)));
    }
    const location::Location& fix = behaviour.fix;
    double value = std::strcmp(property, "Latitude") == 0    ? fix.latitude
                   : std::strcmp(property, "Longitude") == 0 ? fix.longitude
                   : std::strcmp(property, "Altitude") == 0  ? fix.altitude
                                                             : fix.horizontalAccuracy;
    return sd_bus_message_append(reply, "d", value);
}

} // namespace location_testing
