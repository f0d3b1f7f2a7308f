/*
 * Checks how the service addresses and an optional fixed place are read from the build settings.
 * Environment variables supply the values, the settings are built on top of them, and the result
 * is compared along with whether anything was logged. A place is taken whole or not at all, and a
 * bad one leaves the addresses untouched.
 */
#include "app/weather/WeatherServices.h"

#include "core/config/BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using orvelle::BuildSettings;
using orvelle::WeatherServices;

TEST(WeatherServices, ReadsTheAddressesAndThePlaceFromTheSettingsOfTheBuild) {
    struct Case {
        std::optional<std::string> latitude, longitude, altitude;
        std::optional<location::Location> place;
        bool complaint;
    };
    // Latitude and longitude left out together mean no place and no complaint, but one without the
    // other is an error. A blank altitude counts as 0, while an unreadable one drops the whole
    // place. Numbers need a decimal point, so 59,91 fails, and must lie in range: 91 and -180.5 do
    // not, nor does nan.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
        {"", "", "", std::nullopt, false},
        {"59.91", "10.75", "12", location::Location{59.91, 10.75, 12, 0, {}}, false},
        {"-33.9", "18.6333", "", location::Location{-33.9, 18.6333, 0, 0, {}}, false},
        {"59,91", "10.75", "12", std::nullopt, true},
        {"north", "10.75", "", std::nullopt, true},
        {"91", "10.75", "", std::nullopt, true},
        {"59.91", "-180.5", "", std::nullopt, true},
        {"59.91", "", "", std::nullopt, true},
        {"59.91", "10.75", "high", std::nullopt, true},
        {"nan", "10.75", "", std::nullopt, true},
    };
    for (const Case& example : cases) {
        // Lives inside the loop, so one case's variables do not leak into the next.
        testing_support::ScopedEnvironment environment;
        environment
            .set(BuildSettings::environmentVariable(BuildSettings::weatherForecastUrlKey),
                 "http://forecast.test")
            .set(BuildSettings::environmentVariable(BuildSettings::reverseGeocodingUrlKey),
                 "http://names.test")
            .set(BuildSettings::environmentVariable(WeatherServices::latitudeKey), example.latitude)
            .set(BuildSettings::environmentVariable(WeatherServices::longitudeKey), example.longitude)
            .set(BuildSettings::environmentVariable(WeatherServices::altitudeKey), example.altitude);
        std::vector<std::string> log;
        // Installed before the settings are read, so that a complaint made on the way is caught.
        foundation::LogCapture capture([&](std::string_view line) { log.emplace_back(line); });
        BuildSettings settings(foundation::Bundle::main());
        WeatherServices services = WeatherServices::fromBuildSettings(settings);
        std::string label = example.latitude.value_or("-") + " " + example.longitude.value_or("-");
        EXPECT_EQ(services.forecastURL, "http://forecast.test");
        EXPECT_EQ(services.geocodingURL, "http://names.test");
        EXPECT_EQ(services.place, example.place) << label;
        EXPECT_EQ(!log.empty(), example.complaint) << label;
    }
}

TEST(WeatherServices, TheBundleShipsWithoutAPlaceOrAddresses) {
    testing_support::ScopedEnvironment environment;
    // Removes the variables first, so values set on the machine running the test cannot hide what
    // the bundle itself holds.
    for (const char* key :
         {BuildSettings::weatherForecastUrlKey, BuildSettings::reverseGeocodingUrlKey,
          WeatherServices::latitudeKey, WeatherServices::longitudeKey, WeatherServices::altitudeKey})
        environment.set(BuildSettings::environmentVariable(key), std::nullopt);
    BuildSettings settings(foundation::Bundle::main());
    WeatherServices services = WeatherServices::fromBuildSettings(settings);
    EXPECT_EQ(services.forecastURL, "");
    EXPECT_EQ(services.geocodingURL, "");
    EXPECT_FALSE(services.place);
}

} // namespace
