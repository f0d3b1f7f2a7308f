/*
 * Checks how a weather item turns its raw numbers and its symbol into the texts and image names a
 * screen shows. The numbers are set on an item that holds shared unit tables, a row index picks
 * the unit, and the expected strings pin down rounding, signs, scaling and the fallback for an
 * index outside the table. Symbols need no tables, but their localized text depends on the hour,
 * so that test fixes the time zone and the clock first.
 */
#include "app/weather/WeatherItem.h"

#include "tests/support/ScopedTimeZone.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

using orvelle::WeatherItem;
using orvelle::WeatherUnitTables;

// Fixed tables keep the expected strings independent of the unit lists in the bundle. A row is
// label, coefficient, type. F has the same coefficient as C, so its conversion hangs on the
// nonzero type: 20 becomes 20 * 1.8 + 32 = 68.
std::shared_ptr<const WeatherUnitTables> units() {
    auto tables = std::make_shared<WeatherUnitTables>();
    tables->temperature = {{"C", 1, 0}, {"F", 1, 1}};
    tables->pressure = {{"inHg", 0.02953, 0}, {"hPa", 1, 0}, {"mmHg", 0.750062, 0}};
    tables->windSpeed = {{"mph", 2.236936, 0}, {"km/h", 3.6, 0}, {"m/s", 1, 0}};
    return tables;
}

struct TemperatureCase {
    double temperature;
    std::int64_t row;
    bool shortFormat;
    bool plusNeeded;
    std::string text;

    // GoogleTest prints the parameter of a failing case through this operator. The two flags are
    // left out, so cases that differ in them alone are told apart by the text.
    friend std::ostream& operator<<(std::ostream& stream, const TemperatureCase& example) {
        return stream << example.temperature << " row " << example.row << " as " << example.text;
    }
};

class WeatherItemTemperatureTest : public ::testing::TestWithParam<TemperatureCase> {};

TEST_P(WeatherItemTemperatureTest, FormatsInTheRowsUnit) {
    const TemperatureCase& example = GetParam();
    WeatherItem item(units());
    item.temperature = example.temperature;
    EXPECT_EQ(item.temperatureDataForUnitWithIndex(example.row, example.shortFormat, example.plusNeeded),
              example.text);
}

// The sign is decided after rounding: -0.4 gives a bare 0, and so does -17.9 in row 1 (-0.22),
// with neither minus nor plus. 21.6 rounds to 22 and gets its plus when asked. The short form
// drops the unit letter but keeps the degree sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeatherItemTemperatureTest,
    ::testing::Values(
        TemperatureCase{-0.4, 0, true, true, "0°"}, TemperatureCase{-0.5, 0, true, false, "0°"},
        TemperatureCase{0.4, 0, true, true, "0°"}, TemperatureCase{21.6, 0, true, true, "+22°"},
        TemperatureCase{21.6, 0, false, true, "+22°C"}, TemperatureCase{21.6, 0, false, false, "22°C"},
        TemperatureCase{-7.6, 0, false, true, "-8°C"}, TemperatureCase{20, 1, true, false, "68°"},
        TemperatureCase{20, 1, false, true, "+68°F"}, TemperatureCase{-17.9, 1, false, true, "0°F"},
        TemperatureCase{-40, 1, false, true, "-40°F"},
        // An index outside the table (stored for a longer one) uses row 0.
        TemperatureCase{21.6, 7, false, false, "22°C"}, TemperatureCase{21.6, -1, false, false, "22°C"}));

TEST(WeatherItem, TheNightFlagShowsTheNightTemperature) {
    WeatherItem item(units());
    item.temperature = 21.6;
    item.temperatureNight = 9.2;
    // The fourth argument picks the night value, so 9.2 is rounded to 9 and the 21.6 is ignored.
    EXPECT_EQ(item.temperatureDataForUnitWithIndex(0, false, true, true), "+9°C");
    // The shorter forms: plus sign on, long form.
    EXPECT_EQ(item.temperatureDataForUnitWithIndex(1, true), "+71°");
    // Back to the day value: 21.6 * 1.8 + 32 = 70.88, shown as 71.
    EXPECT_EQ(item.temperatureDataForUnitWithIndex(1), "+71°F");
}

TEST(WeatherItem, ScalesPressureAndWindSpeedByTheRowsCoefficient) {
    WeatherItem item(units());
    item.pressure = 1013.2;
    item.windSpeed = 5.4;
    // 1013.2 * 0.02953 = 29.92, shown with one decimal.
    EXPECT_EQ(item.pressureDataForUnitWithIndex(0), "29.9 inHg");
    EXPECT_EQ(item.pressureDataForUnitWithIndex(1), "1013.2 hPa");
    EXPECT_EQ(item.pressureDataForUnitWithIndex(2), "760.0 mmHg");
    // The table has three rows, so index 3 is one past its end and falls back to row 0.
    EXPECT_EQ(item.pressureDataForUnitWithIndex(3), "29.9 inHg");
    EXPECT_EQ(item.windSpeedDataForUnitWithIndex(0), "12.1 mph");
    EXPECT_EQ(item.windSpeedDataForUnitWithIndex(1), "19.4 km/h");
    EXPECT_EQ(item.windSpeedDataForUnitWithIndex(2), "5.4 m/s");
    EXPECT_EQ(item.windSpeedDataForUnitWithIndex(99), "12.1 mph");
}

TEST(WeatherItem, WithoutUnitTablesValuesShowInTheServicesUnits) {
    WeatherItem item;
    item.temperature = 21.6;
    item.pressure = 1013.2;
    item.windSpeed = 5.4;
    // With no table there is no letter to add even in the long form, and index 1 does not turn the
    // value into Fahrenheit.
    EXPECT_EQ(item.temperatureDataForUnitWithIndex(1, false, false), "22°");
    EXPECT_EQ(item.pressureDataForUnitWithIndex(1), "1013.2");
    EXPECT_EQ(item.windSpeedDataForUnitWithIndex(0), "5.4");
}

TEST(WeatherItem, ImageNamesTakeOnlyPlainSymbols) {
    struct Case {
        std::string symbol;
        WeatherItem::ImageSize size;
        bool night;
        std::string name;
    };
    // Night adds a 2 to PARTLYCLOUD but not to CLOUD, and the match is case-sensitive, since
    // PartlyCloud keeps its name. A dot, slash, space or non-ASCII letter in the symbol gives an
    // empty name.
    const Case cases[] = {
        {"PARTLYCLOUD", WeatherItem::ImageSize::Large, true, "PARTLYCLOUD2_m.png"},
        {"PARTLYCLOUD", WeatherItem::ImageSize::Small, false, "PARTLYCLOUD_s.png"},
        {"CLOUD", WeatherItem::ImageSize::Large, true, "CLOUD_m.png"},
        {"PartlyCloud", WeatherItem::ImageSize::Small, true, "PartlyCloud_s.png"},
        {"", WeatherItem::ImageSize::Large, false, ""},
        {"../../../etc/passwd", WeatherItem::ImageSize::Large, false, ""},
        {"SUN/x", WeatherItem::ImageSize::Small, false, ""},
        {"SUN x", WeatherItem::ImageSize::Small, false, ""},
        {"SÜN", WeatherItem::ImageSize::Small, false, ""},
    };
    for (const Case& example : cases) {
        WeatherItem item;
        item.weatherSymbol = example.symbol;
        EXPECT_EQ(item.weatherImageName(example.size, example.night), example.name) << example.symbol;
    }
}

TEST(WeatherItem, SunSymbolsHaveNightTextsAtNight) {
    // Pinning the zone makes the simulated 14:00 UTC the local hour too, on whatever machine the
    // test runs.
    testing_support::ScopedTimeZone zone("UTC");
    testing_support::SimulatedTime time(testing_support::utcDate(2013, 4, 21, 14).absoluteTime);
    WeatherItem sun, cloud, unknown;
    sun.weatherSymbol = "SUN";
    cloud.weatherSymbol = "CLOUD";
    unknown.weatherSymbol = "NEWSYMBOL";
    EXPECT_TRUE(sun.isSunAvailable());
    EXPECT_FALSE(cloud.isSunAvailable());
    EXPECT_EQ(sun.weatherSymbolLocalized(), "Sunny");
    EXPECT_EQ(cloud.weatherSymbolLocalized(), "Cloudy");
    EXPECT_EQ(unknown.weatherSymbolLocalized(), "NEWSYMBOL");

    // The items are left untouched while the clock moves, so the night text must be chosen at the
    // time of the call.
    time.clock().jumpWallClock(9 * 3600); // 23:00
    EXPECT_EQ(sun.weatherSymbolLocalized(), "Clear");
    EXPECT_EQ(cloud.weatherSymbolLocalized(), "Cloudy");
}

} // namespace
