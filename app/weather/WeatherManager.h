#pragma once

#include "app/weather/WeatherData.h"
#include "app/weather/WeatherItem.h"
#include "app/weather/WeatherUnitTables.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {
class Bundle;
}

namespace orvelle {

// The weather service behind the main screen's weather block and the weather screens: the
// forecast of the device's place (parsed into forecast days), the names of that place, and
// the display units of the bundle's "WeatherUnits.plist". Main thread only.
class WeatherManager {
public:
    // Forecast days by their day key ("yyyy-MM-dd" of the local date).
    using DayMap = std::map<std::string, WeatherData>;

    // Posted (object nullptr) after every forecast parse, and on every tick of the refresh
    // timer while the forecast is fresh.
    static constexpr const char* weatherHasBeenLoadedNotification = "WeatherHasBeenLoaded";

    // A manager on the program's bundle.
    explicit WeatherManager(const foundation::Bundle& bundle);
    ~WeatherManager();
    WeatherManager(const WeatherManager&) = delete;
    WeatherManager& operator=(const WeatherManager&) = delete;

    // Reads the unit tables for the user's language and in English.
    void loadWeatherUnitsData();

    // Rebuilds the forecast days from the forecast service's XML reply, stamps the update
    // time and posts weatherHasBeenLoadedNotification. A reply that is not well-formed XML
    // is an Error and changes nothing.
    foundation::Result<void> parseWeatherData(std::string_view text);
    // The item of today nearest to the current hour, or nullptr.
    std::shared_ptr<WeatherItem> getWeatherDataForNow();
    // The items of the next three parts of the day (each six hours long, from 00:00), or
    // nullopt when the forecast lacks today or tomorrow.
    std::optional<std::array<std::shared_ptr<WeatherItem>, 3>> getDetailedForecastForToday();
    // The noon item of that date's day, with the temperature nearest to midnight of that day
    // as its night temperature; nullptr when the forecast lacks the day.
    std::shared_ptr<WeatherItem> getWeatherDataForDate(foundation::Date date);
    // The item of the day nearest to that hour (0 … 23) of its date; nullptr for no day or an
    // empty one. Of two equally near items the earlier wins.
    std::shared_ptr<WeatherItem> getItemFromWeatherData(const WeatherData* weatherData, int hour);

    // The part of the day now: 0 from 00:00, 1 from 06:00, 2 from 12:00, 3 from 18:00.
    static int currentTimeOfDay();
    // Whether the local hour now is 23 or before 6.
    static bool isNightNow();

    // The forecast days of the last parse; nullopt before the first.
    const std::optional<DayMap>& weatherDataLoaded() const { return m_weatherDataLoaded; }
    // The moment of the last parse; nullopt before the first.
    const std::optional<foundation::Date>& weatherLastUpdateTime() const { return m_weatherLastUpdateTime; }
    // The formatter the parse and the queries share.
    foundation::DateFormatter& rfc3339DateFormatter() { return m_rfc3339DateFormatter; }

    const std::vector<WeatherUnit>& temperatureUnits() const { return m_units->temperature; }
    const std::vector<WeatherUnit>& pressureUnits() const { return m_units->pressure; }
    const std::vector<WeatherUnit>& windSpeedUnits() const { return m_units->windSpeed; }
    const std::vector<WeatherUnit>& temperatureUnitsEN() const { return m_unitsEN.temperature; }
    const std::vector<WeatherUnit>& pressureUnitsEN() const { return m_unitsEN.pressure; }
    const std::vector<WeatherUnit>& windSpeedUnitsEN() const { return m_unitsEN.windSpeed; }

private:
    // Sets the shared formatter's pattern and zone (only what changed).
    void useFormatter(std::string_view pattern, const foundation::TimeZone& zone);
    std::string dayKey(foundation::Date date);
    const WeatherData* dayFor(foundation::Date date);

    const foundation::Bundle& m_bundle;
    std::optional<DayMap> m_weatherDataLoaded;
    std::optional<foundation::Date> m_weatherLastUpdateTime;
    foundation::DateFormatter m_rfc3339DateFormatter;
    // Shared with the items made from the forecast, which format their values with it.
    std::shared_ptr<WeatherUnitTables> m_units = std::make_shared<WeatherUnitTables>();
    WeatherUnitTables m_unitsEN;
};

} // namespace orvelle
