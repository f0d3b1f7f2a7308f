/*
 * Runs GeoClueLocationProvider against a FakeGeoClue on a private bus and checks the fixes, errors
 * and authorization status that come out of a LocationManager. ServiceOnly points the system bus
 * address at that bus, builds a manager with the provider as its sole source and runs the main
 * loop until Recorder has heard a fix or an error. The bus and the fake service have to be up
 * before locate() and outlast the ServiceOnly, which the order of the local variables sees to.
 */
#include "platform/location/GeoClueLocationProvider.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/location/LocationManager.h"
#include "platform/location/LocationManagerDelegate.h"
#include "tests/platform/location/FakeGeoClue.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

using location::AuthorizationStatus;
using location::GeoClueLocationProvider;
using location::Location;
using location::LocationManager;
using location_testing::FakeGeoClue;

class Recorder : public location::LocationManagerDelegate {
public:
    // Stops the manager from inside its own callback, so stopping has to work while a fix is being
    // delivered.
    void locationManagerDidUpdateToLocation(LocationManager& manager, const Location& newLocation,
                                            const std::optional<Location>&) override {
        fixes.push_back(newLocation);
        // One fix is enough, as for the weather.
        manager.stopUpdatingLocation();
    }
    void locationManagerDidFailWithError(LocationManager&, const foundation::Error& error) override {
        errors.push_back(error.message());
    }
    bool heard() const { return !fixes.empty() || !errors.empty(); }

    std::vector<Location> fixes;
    std::vector<std::string> errors;
};

// A location manager on the service alone, with the system bus at `address`.
struct ServiceOnly {
    // The address is set before the provider exists, and environment is the first member, so it
    // also outlives the manager.
    explicit ServiceOnly(const std::string& address) {
        environment.set("DBUS_SYSTEM_BUS_ADDRESS", address);
        auto provider = std::make_unique<GeoClueLocationProvider>();
        service = provider.get();
        std::vector<std::unique_ptr<location::LocationProvider>> list;
        list.push_back(std::move(provider));
        manager = std::make_unique<LocationManager>(std::move(list));
        manager->setDelegate(&recorder);
        manager->setDesiredAccuracy(LocationManager::accuracyKilometer);
    }
    ~ServiceOnly() { manager.reset(); }

    // ASSERT_TRUE returns from locate() alone and not from the test, so the callers check the
    // number of fixes or errors before they index them.
    void locate() {
        manager->startUpdatingLocation();
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return recorder.heard(); }, 60));
    }

    testing_support::ScopedEnvironment environment;
    Recorder recorder;
    GeoClueLocationProvider* service = nullptr;
    std::unique_ptr<LocationManager> manager;
};

TEST(GeoClueLocationProvider, ReportsTheServicesLocationAndStopsItsClient) {
    testing_support::PrivateBus bus;
    FakeGeoClue::Behaviour behaviour;
    behaviour.fix = Location{59.91234, 10.75, 12.6, 800, {}};
    behaviour.fixTimestamp = 1366480800.25;
    FakeGeoClue geoClue(bus.address(), behaviour);
    {
        // The inner block destroys the manager before the record is read, so the record covers the
        // shutdown too: one stop in all, although the delegate has already stopped the manager.
        ServiceOnly locating(bus.address());
        EXPECT_EQ(locating.manager->authorizationStatus(), AuthorizationStatus::NotDetermined);
        locating.locate();
        ASSERT_EQ(locating.recorder.fixes.size(), 1u) << ::testing::PrintToString(locating.recorder.errors);
        Location expected = behaviour.fix;
        // The service counts from 1970, and absoluteTime() converts that to the scale of Date. The
        // quarter second shows that the microseconds are not lost on the way.
        expected.timestamp = foundation::Date{foundation::Clock::absoluteTime(1366480800.25)};
        EXPECT_EQ(locating.recorder.fixes[0], expected);
        EXPECT_EQ(locating.manager->authorizationStatus(), AuthorizationStatus::Authorized);
    }
    FakeGeoClue::Record record = geoClue.record();
    EXPECT_EQ(record.desktopId, "orvelle");
    // The level that accuracyLevel() gives for the 1000 metres ServiceOnly asks for.
    EXPECT_EQ(record.requestedAccuracyLevel, 5u);
    EXPECT_EQ(record.starts, 1);
    EXPECT_EQ(record.stops, 1);
}

// The service reports -DBL_MAX when it does not know the altitude. The latitude is checked as
// well, to show that the rest of the fix is kept.
TEST(GeoClueLocationProvider, AnUnknownAltitudeIsZero) {
    testing_support::PrivateBus bus;
    FakeGeoClue::Behaviour behaviour;
    behaviour.fix = Location{48.2, 16.37, -DBL_MAX, 25000, {}};
    behaviour.fixTimestamp = 1366480800;
    FakeGeoClue geoClue(bus.address(), behaviour);
    ServiceOnly locating(bus.address());
    locating.locate();
    ASSERT_EQ(locating.recorder.fixes.size(), 1u) << ::testing::PrintToString(locating.recorder.errors);
    EXPECT_DOUBLE_EQ(locating.recorder.fixes[0].altitude, 0);
    EXPECT_DOUBLE_EQ(locating.recorder.fixes[0].latitude, 48.2);
}

TEST(GeoClueLocationProvider, AServiceThatRefusesMeansLocationIsDenied) {
    testing_support::PrivateBus bus;
    FakeGeoClue::Behaviour behaviour;
    behaviour.refuseStart = true;
    FakeGeoClue geoClue(bus.address(), behaviour);
    ServiceOnly locating(bus.address());
    locating.locate();
    ASSERT_EQ(locating.recorder.errors.size(), 1u);
    // The text joins the step that failed, the service's own message and the D-Bus error name. A
    // refusal ends in Denied, unlike a service that cannot be reached, which ends in Restricted.
    EXPECT_EQ(locating.recorder.errors[0], "GeoClue: start the client: Geolocation disabled for UID 1000 "
                                           "(org.freedesktop.DBus.Error.AccessDenied)");
    EXPECT_EQ(locating.manager->authorizationStatus(), AuthorizationStatus::Denied);
}

TEST(GeoClueLocationProvider, AMissingServiceMeansLocationIsRestricted) {
    testing_support::PrivateBus bus;
    testing_support::TemporaryDirectory folder;
    // A bus without the service, and no bus at all.
    for (const std::string& address : {bus.address(), "unix:path=" + (folder.path() / "no-bus").string()}) {
        ServiceOnly locating(address);
        locating.locate();
        ASSERT_EQ(locating.recorder.errors.size(), 1u) << address;
        // Searching backwards from position 0 tests for a prefix; the rest of the text is left
        // open.
        EXPECT_EQ(locating.recorder.errors[0].rfind("GeoClue: ", 0), 0u) << locating.recorder.errors[0];
        EXPECT_EQ(locating.manager->authorizationStatus(), AuthorizationStatus::Restricted) << address;
        EXPECT_TRUE(locating.recorder.fixes.empty());
    }
}

TEST(GeoClueLocationProvider, AsksForTheAccuracyLevelOfTheDesiredAccuracy) {
    struct Case {
        double metres;
        unsigned level;
    };
    // The level falls from 8 to 1 as the wanted accuracy gets coarser. Neighbouring distances can
    // share a level, as 3000 and 25000 metres do.
    for (Case example : {Case{5, 8}, Case{10, 8}, Case{65, 6}, Case{100, 6}, Case{1000, 5}, Case{3000, 4},
                         Case{25000, 4}, Case{100000, 1}})
        EXPECT_EQ(GeoClueLocationProvider::accuracyLevel(example.metres), example.level) << example.metres;
}

} // namespace
