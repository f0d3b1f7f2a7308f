#pragma once

#include "app/weather/WeatherUnitTables.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orvelle {

// One forecast moment: the values the location-forecast service gives for it, in its own
// units (degrees Celsius, hectopascals, percent, metres per second, degrees), and their texts
// in the units the user chose. Made by WeatherManager's parse, with the unit tables of that
// manager. Main thread only.
class WeatherItem {
public:
    enum class ImageSize { Large, Small };

    explicit WeatherItem(std::shared_ptr<const WeatherUnitTables> units = nullptr);

    foundation::Date weatherItemTime;
    double temperature = 0;
    double temperatureNight = 0; // set only by WeatherManager::getWeatherDataForDate
    double pressure = 0;
    double humidity = 0;
    double windSpeed = 0;
    double windDirection = 0;
    std::string windDirectionSymbol; // the service's name, through the bundle's strings table
    std::string weatherSymbol;       // the service's symbol ("SUN", "PARTLYCLOUD"); may be empty

    // Whether the symbol is one that shows the sun (and has a night variant).
    bool isSunAvailable() const;
    // The text of the symbol, or of its night variant ("SUN2") for a sun symbol at night.
    std::string weatherSymbolLocalized() const;
    std::string windDirectionSymbolLocalized() const;

    // "1013.2 hPa": the pressure in the pressure unit of that row.
    std::string pressureDataForUnitWithIndex(std::int64_t index) const;
    // "5.4 m/s": the wind speed in the wind-speed unit of that row.
    std::string windSpeedDataForUnitWithIndex(std::int64_t index) const;
    // The temperature (or the night temperature) in the temperature unit of that row: "+22°"
    // in the short form, "+22°C" otherwise; the plus sign only when asked for and above 0.
    std::string temperatureDataForUnitWithIndex(std::int64_t index, bool shortFormat = false,
                                                bool plusNeeded = true, bool forNight = false) const;

    // The symbol's picture, "<symbol>_m.png" or "<symbol>_s.png", with "2" after the symbol
    // for a sun symbol when `night` holds. Empty when the symbol is empty or holds anything
    // but ASCII letters and digits, so that text from the network never shapes a path.
    std::string weatherImageName(ImageSize size, bool night) const;

private:
    std::string scaledValueText(double value, const std::vector<WeatherUnit>& table,
                                std::int64_t index) const;

    std::shared_ptr<const WeatherUnitTables> m_units;
};

} // namespace orvelle
