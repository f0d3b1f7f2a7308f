#pragma once

#include "app/weather/WeatherData.h"
#include "app/weather/WeatherItem.h"
#include "app/weather/WeatherServices.h"
#include "app/weather/WeatherUnitTables.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/location/LocationManager.h"
#include "platform/location/LocationManagerDelegate.h"
#include "platform/net/HttpTask.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
class Bundle;
}

namespace net {
struct HttpResponse;
}

namespace orvelle {

// The weather service behind the main screen's weather block and the weather screens: the
// forecast of the device's place (parsed into forecast days), the names of that place, and
// the display units of the bundle's "WeatherUnits.plist". A refresh takes one fix of the
// place, then asks the forecast and the reverse-geocoding services about it; a repeating
// timer refreshes once the forecast is older than its life time and otherwise tells the
// screens to redraw. Main thread only: the timer, the fixes and the replies arrive on the
// main run loop.
class WeatherManager : public location::LocationManagerDelegate {
public:
    // Forecast days by their day key ("yyyy-MM-dd" of the local date).
    using DayMap = std::map<std::string, WeatherData>;

    // Posted (object nullptr) after every forecast parse, and on every tick of the refresh
    // timer while the forecast is fresh.
    static constexpr const char* weatherHasBeenLoadedNotification = "WeatherHasBeenLoaded";

    // Where the forecast service answers, below its address.
    static constexpr const char* forecastPath = "/weatherapi/locationforecast/1.8/";
    static constexpr const char* geocodingPath = "/maps/api/geocode/json";

    // The program's manager: on the program's bundle, the services and the place of the
    // settings of the build, and the system's location providers. Made on first use, never
    // destroyed.
    static WeatherManager& instance();

    // A manager on bundle (which must outlive it) that asks `services`, and finds the place
    // with `locationProviders` tried in order (none: every refresh fails to find it).
    explicit WeatherManager(const foundation::Bundle& bundle, WeatherServices services = {},
                            std::vector<std::unique_ptr<location::LocationProvider>> locationProviders = {});
    ~WeatherManager() override;
    WeatherManager(const WeatherManager&) = delete;
    WeatherManager& operator=(const WeatherManager&) = delete;

    // Reads the unit tables for the user's language and in English.
    void loadWeatherUnitsData();

    // Keeps the forecast fresh: refreshes at once when there is none yet, then checks every
    // `interval` seconds whether it is older than `lifeTime` seconds. Starting again replaces
    // the timer.
    void startAutoUpdatingWeather(double interval, double lifeTime);
    // The same every 180 seconds, with a life time of 10800 seconds.
    void startAutoUpdatingWeather();
    // Stops the timer; a refresh under way still ends, and the data stays.
    void stopAutoUpdatingWeather();
    // One refresh: a fix of the place, then both requests.
    void startUpdatingWeather();
    // Whether the last parse is more than the life time ago (never before the first).
    bool isWeatherDataExpired() const;
    // The timer's tick: a refresh when the forecast expired, else weatherHasBeenLoadedNotification.
    void onUpdateTimer();
    // Asks the reverse-geocoding service for the names of the place (nothing for nullopt).
    void getAddressByLocation(const std::optional<location::Location>& location);

    // The location manager's reports.
    void locationManagerDidUpdateToLocation(location::LocationManager& manager,
                                            const location::Location& newLocation,
                                            const std::optional<location::Location>& oldLocation) override;
    void locationManagerDidFailWithError(location::LocationManager& manager,
                                         const foundation::Error& error) override;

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

    // Made on the first refresh and kept; nullptr before. Its authorizationStatus() says
    // whether the place can be found.
    location::LocationManager* locationManager() const { return m_locationManager.get(); }
    // The last fix (degrees; altitude in metres).
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    double altitude() const { return m_altitude; }
    // The names of the place from the last usable geocoding reply; nullopt until one names them.
    const std::optional<std::string>& currentCity() const { return m_currentCity; }
    const std::optional<std::string>& currentCountry() const { return m_currentCountry; }
    const std::optional<std::string>& currentState() const { return m_currentState; }
    double weatherDataLifeTime() const { return m_weatherDataLifeTime; }
    // The refresh timer; not valid while stopped.
    const foundation::Timer& updateTimer() const { return m_updateTimer; }
    // The requests of the last refresh (a later refresh replaces, and so cancels, them).
    const net::HttpTask& weatherRequest() const { return m_weatherRequest; }
    const net::HttpTask& googleRequest() const { return m_googleRequest; }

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
    enum class Request { Weather, Geocoding };

    void requestFinished(Request request, const net::HttpResponse& response);
    void requestFailed(Request request, const foundation::Error& error);
    void geocodingFinished(const net::HttpResponse& response);
    net::HttpTask startRequest(Request request, const std::string& url);

    // Sets the shared formatter's pattern and zone (only what changed).
    void useFormatter(std::string_view pattern, const foundation::TimeZone& zone);
    std::string dayKey(foundation::Date date);
    const WeatherData* dayFor(foundation::Date date);

    const foundation::Bundle& m_bundle;
    WeatherServices m_services;
    std::vector<std::unique_ptr<location::LocationProvider>> m_locationProviders; // until the first refresh
    std::unique_ptr<location::LocationManager> m_locationManager;
    double m_latitude = 0;
    double m_longitude = 0;
    double m_altitude = 0;
    std::optional<std::string> m_currentCity;
    std::optional<std::string> m_currentCountry;
    std::optional<std::string> m_currentState;
    double m_weatherDataLifeTime = 0;
    foundation::Timer m_updateTimer;
    net::HttpTask m_weatherRequest;
    net::HttpTask m_googleRequest;
    std::optional<DayMap> m_weatherDataLoaded;
    std::optional<foundation::Date> m_weatherLastUpdateTime;
    foundation::DateFormatter m_rfc3339DateFormatter;
    // Shared with the items made from the forecast, which format their values with it.
    std::shared_ptr<WeatherUnitTables> m_units = std::make_shared<WeatherUnitTables>();
    WeatherUnitTables m_unitsEN;
};

} // namespace orvelle
