#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvelle {

// One display unit of a weather value: a row of "WeatherUnits.plist".
struct WeatherUnit {
    std::string unit;       // the text shown after a value ("hPa")
    double coefficient = 0; // what the service's value is multiplied by
    std::int64_t type = 0;  // temperatures: 0 shows degrees Celsius, anything else Fahrenheit
};

// The three unit tables of "WeatherUnits.plist", under its keys "temperature", "pressure"
// and "windspeed". A plain value.
struct WeatherUnitTables {
    std::vector<WeatherUnit> temperature;
    std::vector<WeatherUnit> pressure;
    std::vector<WeatherUnit> windSpeed;

    // Reads the tables from a property list (binary or XML) whose root is a dictionary. A
    // key that is missing, or that holds no array, leaves its table empty.
    static foundation::Result<WeatherUnitTables> read(std::span<const std::uint8_t> bytes);

    // The row at index of a table, or its row 0 when the index lies outside the table (an
    // index stored for a longer table); nullptr for an empty table.
    static const WeatherUnit* row(const std::vector<WeatherUnit>& table, std::int64_t index);
};

} // namespace orvelle
