/*
 * Drives a weather manager through whole refreshes: a fixed location leads to one forecast request
 * and one geocoding request, whose replies fill the data the getters return. The fixture serves
 * both replies from a loopback server, simulates the clock, captures the log and counts the
 * "weather loaded" notifications. Tests set a reply, start a refresh, run the main loop until both
 * requests are done and then compare data, names, log and counter. Request and notification counts
 * run on over a test, so later expectations build on earlier steps.
 */
#include "app/weather/WeatherManager.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/location/FixedLocationProvider.h"
#include "tests/app/weather/FixtureText.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

using foundation::RunLoop;
using orvelle::WeatherManager;
using testing_support::TestHttpServer;
using testing_support::utcDate;
using weather_testing::fixtureText;

const char* osloReply = R"({"results": [{"address_components": [
    {"long_name": "Oslo", "types": ["locality", "political"]},
    {"long_name": "Oslo", "types": ["administrative_area_level_1", "political"]},
    {"long_name": "Norway", "types": ["country", "political"]}]}], "status": "OK"})";

// The two services on a loopback server, answering what the test sets.
class WeatherManagerTest : public ::testing::Test {
protected:
    // The replies are set before the routes are registered, so a handler finds an answer from the
    // first request on. Handlers return a copy made under the lock, which lets a test swap the
    // reply between refreshes. By default both services succeed, and a test changes just the side
    // it is about.
    WeatherManagerTest()
        : m_timeZone("UTC"), m_time(utcDate(2013, 4, 21, 13).absoluteTime),
          m_observation(foundation::NotificationCenter::defaultCenter().addObserver(
              WeatherManager::weatherHasBeenLoadedNotification, nullptr,
              [this](const foundation::Notification&) { ++m_notifications; })) {
        setForecast({.body = fixtureText("weather/forecast-1.8-complete.xml"), .contentType = "text/xml"});
        setGeocoding({.body = osloReply, .contentType = "application/json"});
        m_server.route(WeatherManager::forecastPath, [this](const TestHttpServer::Request&) {
            std::lock_guard lock(m_mutex);
            return m_forecast;
        });
        m_server.route(WeatherManager::geocodingPath, [this](const TestHttpServer::Request&) {
            std::lock_guard lock(m_mutex);
            return m_geocoding;
        });
    }

    // Without a place the provider list stays empty, which the manager reports as a location
    // failure. The altitude of 12.6 and the five decimals of the latitude are there to show how
    // each request rounds them.
    std::unique_ptr<WeatherManager> makeManager(bool withPlace = true) {
        std::vector<std::unique_ptr<location::LocationProvider>> providers;
        if (withPlace)
            providers.push_back(std::make_unique<location::FixedLocationProvider>(
                location::Location{59.91234, 10.75, 12.6, 0, {}}));
        // A closing slash on the address does not double the path's first one.
        orvelle::WeatherServices services{m_server.url("/"), m_server.url(""), std::nullopt};
        return std::make_unique<WeatherManager>(foundation::Bundle::main(), services, std::move(providers));
    }

    void setForecast(TestHttpServer::Reply reply) {
        std::lock_guard lock(m_mutex);
        m_forecast = std::move(reply);
    }
    void setGeocoding(TestHttpServer::Reply reply) {
        std::lock_guard lock(m_mutex);
        m_geocoding = std::move(reply);
    }
    // The requests the server saw, as "path?query".
    std::vector<std::string> requests() const {
        std::vector<std::string> seen;
        for (const auto& request : m_server.requests())
            seen.push_back(request.path + "?" + request.query);
        return seen;
    }
    bool logged(const std::string& line) const {
        // Compares whole lines; tests that know just the start of a message search m_log
        // themselves.
        return std::find(m_log.begin(), m_log.end(), line) != m_log.end();
    }
    // Runs the main loop until both replies of a refresh were handled.
    void refreshAndWait(WeatherManager& manager, std::size_t requestCount) {
        // The count is the total since the fixture was built, not the number of new requests. Both
        // parts of the condition are needed: before a refresh gets going neither request is
        // running, and a request the server has seen may still have its reply unhandled. A failed
        // ASSERT here leaves this helper, not the calling test.
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                return m_server.requests().size() >= requestCount && !manager.weatherRequest().isRunning() &&
                       !manager.googleRequest().isRunning();
            },
            60));
    }

    testing_support::ScopedTimeZone m_timeZone;
    testing_support::SimulatedTime m_time;
    std::vector<std::string> m_log;
    // Declared after m_log, which its callback appends to, so the log is built first and destroyed
    // last.
    foundation::LogCapture m_capture{[this](std::string_view line) { m_log.emplace_back(line); }};
    TestHttpServer m_server;
    std::mutex m_mutex;
    TestHttpServer::Reply m_forecast;  // guarded by m_mutex
    TestHttpServer::Reply m_geocoding; // guarded by m_mutex
    int m_notifications = 0;
    // Comes after m_notifications because members are initialized in the order they are declared:
    // the counter is already 0 when the observer is added.
    foundation::Observation m_observation;
};

TEST_F(WeatherManagerTest, AFirstStartLocatesAndAsksBothServices) {
    auto manager = makeManager();
    manager->startAutoUpdatingWeather(900, 10800);
    refreshAndWait(*manager, 2);
    auto seen = requests();
    // The two requests may arrive in either order, so they are sorted before the comparison.
    std::sort(seen.begin(), seen.end());
    // The forecast address gets two decimals and a whole altitude (59.91234 to 59.91, 12.6 to 13),
    // the geocoding address six decimals. The getters below still return the unrounded values.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "/maps/api/geocode/json?latlng=59.912340,10.750000&sensor=true&language=en",
                        "/weatherapi/locationforecast/1.8/?lat=59.91;lon=10.75;msl=13"}));
    EXPECT_DOUBLE_EQ(manager->latitude(), 59.91234);
    EXPECT_DOUBLE_EQ(manager->longitude(), 10.75);
    EXPECT_DOUBLE_EQ(manager->altitude(), 12.6);
    ASSERT_TRUE(manager->weatherDataLoaded());
    EXPECT_EQ(manager->weatherDataLoaded()->size(), 3u);
    EXPECT_EQ(manager->weatherLastUpdateTime(), utcDate(2013, 4, 21, 13));
    EXPECT_EQ(manager->currentCity(), "Oslo");
    EXPECT_EQ(manager->currentCountry(), "Norway");
    EXPECT_EQ(manager->currentState(), "Oslo");
    // Two replies were handled but one notification was posted: the place names do not announce
    // themselves.
    EXPECT_EQ(m_notifications, 1);
    EXPECT_TRUE(logged("Weather loaded successfully."));
    EXPECT_TRUE(logged(m_server.url("/weatherapi/locationforecast/1.8/?lat=59.91;lon=10.75;msl=13")));
    // What the main screen's weather block shows now.
    auto now = manager->getWeatherDataForNow();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->temperatureDataForUnitWithIndex(0, false, false), "17°C");
    EXPECT_EQ(now->pressureDataForUnitWithIndex(1), "1015.0 hPa");
    EXPECT_EQ(now->windSpeedDataForUnitWithIndex(2), "4.4 m/s");
    EXPECT_EQ(now->weatherSymbolLocalized(), "Partly cloudy");
    // At the simulated 13:00 it is not night, so the image name has no 2.
    EXPECT_EQ(now->weatherImageName(orvelle::WeatherItem::ImageSize::Large, WeatherManager::isNightNow()),
              "PARTLYCLOUD_m.png");
}

TEST_F(WeatherManagerTest, AsksForPlaceNamesInTheLanguageOfTheUsersLocale) {
    testing_support::ScopedEnvironment environment;
    // The language part of the locale is what reaches the query: de_DE.UTF-8 becomes language=de.
    environment.set("LC_ALL", "de_DE.UTF-8");
    auto manager = makeManager();
    manager->startUpdatingWeather();
    refreshAndWait(*manager, 2);
    auto seen = requests();
    EXPECT_NE(std::find(seen.begin(), seen.end(),
                        "/maps/api/geocode/json?latlng=59.912340,10.750000&sensor=true&language=de"),
              seen.end());
}

TEST_F(WeatherManagerTest, TicksRedrawWhileFreshAndRefreshOnceExpired) {
    auto manager = makeManager();
    // Both arguments are in seconds: a tick every 900, and data that lives for 10800.
    manager->startAutoUpdatingWeather(900, 10800);
    refreshAndWait(*manager, 2);
    // Twelve ticks up to 10800 seconds after the parse: the data is not older than its life.
    RunLoop::main().runFor(10800);
    // One notification from the load and one per tick: 10800 / 900 = 12. At the twelfth tick the
    // age equals the life exactly, and that still counts as fresh.
    EXPECT_EQ(m_notifications, 1 + 12);
    EXPECT_EQ(m_server.requests().size(), 2u);
    EXPECT_FALSE(manager->isWeatherDataExpired());

    // The next tick finds it expired and refreshes instead of telling the screens.
    setForecast({.body = "<weatherdata><product/></weatherdata>", .contentType = "text/xml"});
    // The thirteenth tick comes at 11700 seconds, past the life of 10800.
    RunLoop::main().runFor(900);
    refreshAndWait(*manager, 4);
    // The last 1 comes from the new load; the tick that started it posted nothing itself.
    EXPECT_EQ(m_notifications, 1 + 12 + 1);
    // 13:00 plus 11700 seconds is 16:15.
    EXPECT_EQ(manager->weatherLastUpdateTime(), utcDate(2013, 4, 21, 16, 15));
    // A product without entries is a successful parse, so it replaces the three old items with an
    // empty list and still sets the update time.
    EXPECT_TRUE(manager->weatherDataLoaded()->empty());
}

TEST_F(WeatherManagerTest, StartingTwiceLeavesOneTimerAndAFreshForecastIsNotFetchedAgain) {
    auto manager = makeManager();
    manager->startAutoUpdatingWeather(900, 10800);
    refreshAndWait(*manager, 2);
    manager->startAutoUpdatingWeather(900, 10800);
    EXPECT_TRUE(manager->updateTimer().isValid());
    RunLoop::main().runFor(900);
    // A timer left over from the first start would tick as well and make this 3. The second start
    // posts nothing either.
    EXPECT_EQ(m_notifications, 1 + 1);
    EXPECT_EQ(m_server.requests().size(), 2u);

    manager->stopAutoUpdatingWeather();
    EXPECT_FALSE(manager->updateTimer().isValid());
    // Long enough for four ticks of 900 seconds, so a timer that was still alive would raise the
    // count.
    RunLoop::main().runFor(3600);
    EXPECT_EQ(m_notifications, 2);
    // Stopping keeps what was fetched.
    EXPECT_EQ(manager->weatherDataLoaded()->size(), 3u);
    EXPECT_EQ(manager->currentCity(), "Oslo");
}

TEST_F(WeatherManagerTest, AnErrorStatusOrAnHtmlPageKeepsThePreviousForecast) {
    auto manager = makeManager();
    manager->startUpdatingWeather();
    refreshAndWait(*manager, 2);
    // Moves the clock off 13:00; otherwise a failed refresh that wrongly set the update time would
    // go unnoticed.
    m_time.clock().jumpWallClock(600);

    // The 500 carries a valid forecast and the 503 a valid empty one, so the status has to be
    // checked before the body is used. The page comes with a success status and must fail in the
    // XML parser instead.
    const TestHttpServer::Reply failures[] = {
        {.status = 500, .body = fixtureText("weather/forecast-1.8-complete.xml"), .contentType = "text/xml"},
        {.status = 503, .body = "<weatherdata><product/></weatherdata>", .contentType = "text/xml"},
        {.body = "<html><head><title>Sign in</title><body>Wi-Fi portal</body></html>",
         .contentType = "text/html"},
    };
    std::size_t count = 2;
    for (const auto& failure : failures) {
        setForecast(failure);
        manager->startUpdatingWeather();
        // Each round adds a forecast and a geocoding request, so the awaited totals are 4, 6 and
        // 8.
        refreshAndWait(*manager, count += 2);
        EXPECT_EQ(manager->weatherDataLoaded()->size(), 3u) << failure.body;
        EXPECT_EQ(manager->weatherLastUpdateTime(), utcDate(2013, 4, 21, 13)) << failure.body;
    }
    EXPECT_EQ(m_notifications, 1);
    EXPECT_TRUE(logged("Error loading weather: the service answered with status 500"));
    EXPECT_TRUE(logged("Error loading weather: the service answered with status 503"));
    // Matches by prefix because the rest of the message depends on where the parser stops. Exactly
    // one match shows that the two error statuses never got as far as parsing.
    EXPECT_EQ(std::count_if(m_log.begin(), m_log.end(),
                            [](const std::string& line) {
                                return line.rfind("Error loading weather: forecast reply: XML line", 0) == 0;
                            }),
              1);
}

TEST_F(WeatherManagerTest, AnUnreachableServiceIsLogged) {
    // Nothing is expected to listen on port 1 of the loopback address, so both requests fail to
    // connect. The fixture's own server is not used here.
    orvelle::WeatherServices nowhere{"http://127.0.0.1:1", "http://127.0.0.1:1", std::nullopt};
    std::vector<std::unique_ptr<location::LocationProvider>> providers;
    providers.push_back(
        std::make_unique<location::FixedLocationProvider>(location::Location{1, 2, 3, 0, {}}));
    WeatherManager unreachable(foundation::Bundle::main(), nowhere, std::move(providers));
    unreachable.startUpdatingWeather();
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            // Waits for both failures, which may be logged in either order. The geocoding message
            // is fixed, while the forecast message names the address and goes on with a reason,
            // hence the prefix.
            return std::count(m_log.begin(), m_log.end(), "geocodingFailed") == 1 &&
                   std::any_of(m_log.begin(), m_log.end(), [](const std::string& line) {
                       return line.rfind("Error loading weather: GET http://127.0.0.1:1/", 0) == 0;
                   });
        },
        60));
    EXPECT_FALSE(unreachable.weatherDataLoaded());
    EXPECT_FALSE(unreachable.weatherLastUpdateTime());
    // Data that was never loaded does not count as expired.
    EXPECT_FALSE(unreachable.isWeatherDataExpired());
    EXPECT_EQ(m_notifications, 0);
}

TEST_F(WeatherManagerTest, GeocodingRepliesThatNameNothingClearTheNamesAndBadOnesKeepThem) {
    auto manager = makeManager();
    manager->startUpdatingWeather();
    refreshAndWait(*manager, 2);
    ASSERT_EQ(manager->currentCity(), "Oslo");

    struct Case {
        TestHttpServer::Reply reply;
        bool cleared;
    };
    // The case that clears the names has to stay last, because the ones before it check that Oslo
    // is still there. The 500 has an empty result list like the last case, yet keeps the names:
    // its status rules the body out.
    const Case cases[] = {
        {{.status = 500, .body = R"({"results": []})", .contentType = "application/json"}, false},
        {{.body = "<html>Sign in</html>", .contentType = "text/html"}, false},
        {{.body = R"({"results": [{"address_components": "Oslo"}]})", .contentType = "application/json"},
         false},
        {{.body = R"({"results": [], "status": "ZERO_RESULTS"})", .contentType = "application/json"}, true},
    };
    std::size_t count = 2;
    for (const Case& example : cases) {
        setGeocoding(example.reply);
        // Counted before the refresh, since the log keeps the failures of earlier rounds. Even the
        // well-formed reply with no results adds one.
        std::size_t failures = std::count(m_log.begin(), m_log.end(), "geocodingFailed");
        manager->startUpdatingWeather();
        refreshAndWait(*manager, count += 2);
        EXPECT_EQ(std::size_t(std::count(m_log.begin(), m_log.end(), "geocodingFailed")), failures + 1)
            << example.reply.body;
        if (example.cleared) {
            EXPECT_FALSE(manager->currentCity());
            EXPECT_FALSE(manager->currentCountry());
            EXPECT_FALSE(manager->currentState());
        } else {
            EXPECT_EQ(manager->currentCity(), "Oslo") << example.reply.body;
            EXPECT_EQ(manager->currentCountry(), "Norway") << example.reply.body;
        }
    }
}

TEST_F(WeatherManagerTest, WithoutAPlaceNothingIsAskedAndTicksOnlyRedraw) {
    auto manager = makeManager(false);
    manager->startAutoUpdatingWeather(900, 10800);
    // The failure arrives through the main loop. No request is ever made, so the log line is what
    // to wait for, not refreshAndWait.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            return logged(
                "locationManager didFailWithError: find the location: no location source is available");
        },
        60));
    ASSERT_TRUE(manager->locationManager());
    EXPECT_EQ(manager->locationManager()->authorizationStatus(), location::AuthorizationStatus::Denied);
    // Never parsed, never expired: the ticks tell the screens, which find nothing to show.
    RunLoop::main().runFor(2700);
    // 2700 / 900 = 3 ticks, and no load to add to them.
    EXPECT_EQ(m_notifications, 3);
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_EQ(manager->getWeatherDataForNow(), nullptr);
}

TEST_F(WeatherManagerTest, WithoutServiceAddressesNothingIsAsked) {
    std::vector<std::unique_ptr<location::LocationProvider>> providers;
    providers.push_back(
        std::make_unique<location::FixedLocationProvider>(location::Location{1, 2, 3, 0, {}}));
    WeatherManager manager(foundation::Bundle::main(), {}, std::move(providers));
    manager.startUpdatingWeather();
    // By the time the geocoding failure is logged, the forecast error checked next must be in the
    // log as well.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return logged("geocodingFailed"); }, 60));
    EXPECT_TRUE(logged("Error loading weather: no forecast service is set (WeatherForecastURL)"));
    EXPECT_TRUE(m_server.requests().empty());
    // The location was found and stored all the same; what failed is the asking.
    EXPECT_DOUBLE_EQ(manager.latitude(), 1);
}

} // namespace
