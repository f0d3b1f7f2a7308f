/*
 * Checks how LocationManager works through an ordered list of providers: it starts the first,
 * moves on when one fails, and tells its delegate of a fix or of the last failure. The tests that
 * wait for a result run the main loop, under simulated time, until Recorder has an event, since a
 * result need not arrive inside startUpdatingLocation(). ScriptedProvider gives set answers and
 * writes its calls to a list that several providers can share, which makes the order of a handover
 * visible.
 */
#include "platform/location/LocationManager.h"

#include "platform/foundation/RunLoop.h"
#include "platform/location/FixedLocationProvider.h"
#include "platform/location/GeoClueLocationProvider.h"
#include "platform/location/LocationManagerDelegate.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using location::AuthorizationStatus;
using location::Location;
using location::LocationManager;
using location::LocationProvider;

// What a delegate heard, one line per call: "fix 59.91 10.75 (after 59.91 10.75)", "error ...".
class Recorder : public location::LocationManagerDelegate {
public:
    void locationManagerDidUpdateToLocation(LocationManager&, const Location& newLocation,
                                            const std::optional<Location>& oldLocation) override {
        // std::to_string() prints six decimals, so 59.91234 is expected as 59.912340. An old fix
        // adds its latitude alone.
        std::string line =
            "fix " + std::to_string(newLocation.latitude) + " " + std::to_string(newLocation.longitude);
        if (oldLocation)
            line += " after " + std::to_string(oldLocation->latitude);
        events.push_back(line);
        fixes.push_back(newLocation);
    }
    void locationManagerDidFailWithError(LocationManager&, const foundation::Error& error) override {
        events.push_back("error " + error.message());
    }

    std::vector<std::string> events;
    std::vector<Location> fixes;
};

// A provider that answers each start with the next scripted outcome, at once.
class ScriptedProvider : public LocationProvider {
public:
    // The list of calls is held by reference, so the tests declare it before the manager that owns
    // the provider.
    ScriptedProvider(std::deque<foundation::Result<Location>> outcomes, AuthorizationStatus status,
                     std::vector<std::string>& calls, std::string name)
        : m_outcomes(std::move(outcomes)), m_status(status), m_calls(calls), m_name(std::move(name)) {}

    // Notes the call before the handler runs, so that what the manager does in response, such as
    // stopping this provider, comes later in the list. With no outcome left it never answers.
    void start(double desiredAccuracy, Handler handler) override {
        m_calls.push_back(m_name + " start " + std::to_string(int(desiredAccuracy)));
        if (m_outcomes.empty())
            return;
        // Copied and taken off the queue first, because the handler may lead to another start()
        // before it returns.
        auto outcome = m_outcomes.front();
        m_outcomes.pop_front();
        handler(outcome);
    }
    void stop() override { m_calls.push_back(m_name + " stop"); }
    AuthorizationStatus authorizationStatus() const override { return m_status; }

private:
    std::deque<foundation::Result<Location>> m_outcomes;
    AuthorizationStatus m_status;
    std::vector<std::string>& m_calls;
    std::string m_name;
};

Location oslo() {
    return Location{59.91234, 10.75, 12.6, 1000, {}};
}

// The order is the one in which the manager tries them. A null second gives a list of one, so no
// null pointer gets in. Moves fill the list, as an initializer list would have to copy the
// pointers.
std::vector<std::unique_ptr<LocationProvider>> providers(std::unique_ptr<LocationProvider> first,
                                                         std::unique_ptr<LocationProvider> second = nullptr) {
    std::vector<std::unique_ptr<LocationProvider>> list;
    list.push_back(std::move(first));
    if (second)
        list.push_back(std::move(second));
    return list;
}

TEST(LocationManager, AFixedPlaceGivesAFixOnTheLoopForEachStart) {
    testing_support::SimulatedTime time(400'000'000);
    LocationManager manager(providers(std::make_unique<location::FixedLocationProvider>(oslo())));
    Recorder recorder;
    manager.setDelegate(&recorder);
    manager.setDesiredAccuracy(LocationManager::accuracyKilometer);
    manager.startUpdatingLocation();
    EXPECT_TRUE(recorder.events.empty()) << "reported inside the call";
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return recorder.events.size() == 1; }, 10));
    Location expected = oslo();
    // oslo() carries no time of its own; the fix is stamped with the simulated clock.
    expected.timestamp = foundation::Date{400'000'000};
    EXPECT_EQ(recorder.fixes[0], expected);
    EXPECT_EQ(manager.location(), expected);

    // A second start with no stop between reports again and passes the earlier fix along as the
    // old location.
    manager.startUpdatingLocation();
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return recorder.events.size() == 2; }, 10));
    EXPECT_EQ(recorder.events[1], "fix 59.912340 10.750000 after 59.912340");
    EXPECT_EQ(manager.authorizationStatus(), AuthorizationStatus::Authorized);
}

// The first provider's failure is kept from the delegate, which hears just the fix of the second.
// The failed provider is stopped before the next one starts, and both get the same accuracy, here
// 1000.
TEST(LocationManager, AFailingProviderHandsOverToTheNext) {
    testing_support::SimulatedTime time;
    std::vector<std::string> calls;
    LocationManager manager(
        providers(std::make_unique<ScriptedProvider>(
                      std::deque<foundation::Result<Location>>{foundation::Error("GeoClue: gone")},
                      AuthorizationStatus::Restricted, calls, "service"),
                  std::make_unique<ScriptedProvider>(std::deque<foundation::Result<Location>>{oslo()},
                                                     AuthorizationStatus::Authorized, calls, "place")));
    Recorder recorder;
    manager.setDelegate(&recorder);
    manager.setDesiredAccuracy(LocationManager::accuracyKilometer);
    manager.startUpdatingLocation();
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return !recorder.events.empty(); }, 10));
    // Lets whatever is still queued run, so that a late error or a second fix would spoil the
    // exact comparison below.
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(recorder.events, std::vector<std::string>{"fix 59.912340 10.750000"});
    EXPECT_EQ(calls, (std::vector<std::string>{"service start 1000", "service stop", "place start 1000"}));
    EXPECT_EQ(manager.authorizationStatus(), AuthorizationStatus::Authorized);

    manager.stopUpdatingLocation();
    EXPECT_EQ(calls.back(), "place stop");
    EXPECT_FALSE(manager.isUpdatingLocation());
}

// Of the two errors the delegate gets the later one, "second". The manager still counts as
// updating, so a caller that wants no more has to stop it.
TEST(LocationManager, WhenTheLastProviderFailsTheDelegateHearsAndUpdatesStayOn) {
    testing_support::SimulatedTime time;
    std::vector<std::string> calls;
    LocationManager manager(
        providers(std::make_unique<ScriptedProvider>(
                      std::deque<foundation::Result<Location>>{foundation::Error("first")},
                      AuthorizationStatus::Restricted, calls, "a"),
                  std::make_unique<ScriptedProvider>(
                      std::deque<foundation::Result<Location>>{foundation::Error("second")},
                      AuthorizationStatus::Denied, calls, "b")));
    Recorder recorder;
    manager.setDelegate(&recorder);
    manager.startUpdatingLocation();
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return !recorder.events.empty(); }, 10));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"error second"});
    EXPECT_TRUE(manager.isUpdatingLocation());
    EXPECT_FALSE(manager.location());
    EXPECT_EQ(manager.authorizationStatus(), AuthorizationStatus::Denied);
}

// The loop has not run between the two calls, so the fix is still pending when the stop comes.
// Running the loop afterwards gives it the chance to arrive, and it must reach neither the
// delegate nor location().
TEST(LocationManager, StoppingDropsWhatIsStillOnItsWay) {
    testing_support::SimulatedTime time;
    LocationManager manager(providers(std::make_unique<location::FixedLocationProvider>(oslo())));
    Recorder recorder;
    manager.setDelegate(&recorder);
    manager.startUpdatingLocation();
    manager.stopUpdatingLocation();
    foundation::RunLoop::main().runFor(1);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_FALSE(manager.location());
}

// An empty list is allowed. The delegate then hears an error of the manager's own, and the status
// is Denied, not NotDetermined, although no provider was ever asked.
TEST(LocationManager, WithoutProvidersEveryStartFailsAndLocationCountsAsOff) {
    testing_support::SimulatedTime time;
    LocationManager manager({});
    Recorder recorder;
    manager.setDelegate(&recorder);
    manager.startUpdatingLocation();
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return !recorder.events.empty(); }, 10));
    EXPECT_EQ(recorder.events,
              std::vector<std::string>{"error find the location: no location source is available"});
    EXPECT_EQ(manager.authorizationStatus(), AuthorizationStatus::Denied);
}

// The cases rank Restricted lowest, then Denied, then NotDetermined, with Authorized above
// Restricted. The better status wins from either position and without a start, so the scripts are
// empty.
TEST(LocationManager, TheStatusIsTheBestOfTheProviders) {
    using enum AuthorizationStatus;
    struct Case {
        AuthorizationStatus first, second, combined;
    };
    const Case cases[] = {{Restricted, Authorized, Authorized},
                          {NotDetermined, Restricted, NotDetermined},
                          {Denied, Restricted, Denied},
                          {Restricted, Restricted, Restricted},
                          {Denied, NotDetermined, NotDetermined}};
    for (const Case& example : cases) {
        std::vector<std::string> calls;
        LocationManager manager(
            providers(std::make_unique<ScriptedProvider>(std::deque<foundation::Result<Location>>{},
                                                         example.first, calls, "a"),
                      std::make_unique<ScriptedProvider>(std::deque<foundation::Result<Location>>{},
                                                         example.second, calls, "b")));
        EXPECT_EQ(manager.authorizationStatus(), example.combined);
    }
}

// Unset means the service first and then the place, if there is one. A named source is used alone,
// so "place" without a place leaves no provider at all, just as "none" does.
TEST(LocationManager, TheEnvironmentChoosesTheSystemsProviders) {
    struct Case {
        std::optional<std::string> choice;
        bool withPlace;
        std::vector<std::string> kinds;
    };
    const Case cases[] = {
        {std::nullopt, true, {"service", "place"}},
        {std::nullopt, false, {"service"}},
        {"geoclue", true, {"service"}},
        {"place", true, {"place"}},
        {"place", false, {}},
        {"none", true, {}},
    };
    for (const Case& example : cases) {
        // Made anew for each case, so that one choice does not carry over into the next.
        testing_support::ScopedEnvironment environment;
        environment.set("ORVELLE_LOCATION", example.choice);
        auto list = LocationManager::systemProviders(example.withPlace ? std::optional<Location>(oslo())
                                                                       : std::nullopt);
        std::vector<std::string> kinds;
        // Whatever is not a GeoClueLocationProvider counts as the place. The names are kept in
        // list order, so the comparison covers the order too.
        for (const auto& provider : list)
            kinds.push_back(dynamic_cast<location::GeoClueLocationProvider*>(provider.get()) ? "service"
                                                                                             : "place");
        EXPECT_EQ(kinds, example.kinds) << example.choice.value_or("(unset)") << " " << example.withPlace;
    }
}

} // namespace
