/*
 * Runs the refresh cycle of the forecast and loads the display units. A timer tick either starts a
 * refresh or posts the loaded notification. A refresh asks the location manager for a fix; the fix
 * stops the updates, is stored, and starts two independent requests, one for the forecast and one
 * for the place names. Both replies come back through one callback that sorts them by request
 * kind. Failures on the way are logged and leave the earlier forecast and names as they were.
 */
#include "app/weather/WeatherManager.h"

#include "app/weather/GeocodingReply.h"
#include "core/config/BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <system_error>

namespace orvelle {
namespace {

// The most bytes File::read is asked to accept for a units file, 1 MiB.
constexpr std::size_t maximumUnitsFileSize = 1024 * 1024;

// The format number a property list reader reports for these bytes: 200 binary, 100 XML.
int propertyListFormat(const foundation::Data& bytes) {
    return foundation::PropertyList::isBinary(bytes) ? 200 : 100;
}

// Reads one copy of "WeatherUnits.plist"; failures are logged with `what` naming the copy.
void readUnitTables(const std::filesystem::path& path, std::string_view what, WeatherUnitTables& tables) {
    // Either failure returns before `tables` is touched, so the caller keeps what it passed in. An
    // unread file is logged with format 0, since there are no bytes to judge.
    auto bytes = foundation::File::read(path, maximumUnitsFileSize);
    if (!bytes) {
        foundation::logf("Error reading {}weather units plist: {}, format: {}", what, bytes.error().message(),
                         0);
        return;
    }
    auto read = WeatherUnitTables::read(*bytes);
    if (!read) {
        foundation::logf("Error reading {}weather units plist: {}, format: {}", what, read.error().message(),
                         propertyListFormat(*bytes));
        return;
    }
    tables = std::move(*read);
}

// The service's address without a closing slash, so that the path can follow it.
std::string serviceAddress(std::string address) {
    // Strips every closing slash, not just one, because the service paths begin with their own.
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

// The language of the user's formatting locale ("de" for "de_DE"), "en" when it names none.
std::string localeLanguageCode() {
    std::string identifier = foundation::Locale::current();
    // With no separator, find_first_of gives npos and substr keeps the whole identifier. The
    // letters check then rejects an empty or odd code, so only ASCII letters enter the request's
    // query.
    std::string language = identifier.substr(0, identifier.find_first_of("_-@."));
    bool letters = !language.empty() && std::all_of(language.begin(), language.end(), [](char character) {
        return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
    });
    return letters ? language : "en";
}

bool isSuccess(const net::HttpResponse& response) {
    return response.statusCode >= 200 && response.statusCode < 300;
}

} // namespace

WeatherManager& WeatherManager::instance() {
    // Never destroyed: replies and fixes may still be on their way when the program ends.
    static WeatherManager* manager = [] {
        // The providers are built from services.place before services is moved into the manager;
        // the order matters.
        WeatherServices services = WeatherServices::fromBuildSettings(BuildSettings::shared());
        auto providers = location::LocationManager::systemProviders(services.place);
        return new WeatherManager(foundation::Bundle::main(), std::move(services), std::move(providers));
    }();
    return *manager;
}

// The formatter's pattern and zone here are only a starting state, as useFormatter() sets both
// before each use in the parse and the queries. Its locale stays fixed.
WeatherManager::WeatherManager(const foundation::Bundle& bundle, WeatherServices services,
                               std::vector<std::unique_ptr<location::LocationProvider>> locationProviders)
    : m_bundle(bundle), m_services(std::move(services)), m_locationProviders(std::move(locationProviders)),
      m_rfc3339DateFormatter("yyyy'-'MM'-'dd'T'HH':'mm':'ss'Z'", "en_US_POSIX",
                             foundation::TimeZone::local()) {
    loadWeatherUnitsData();
}

WeatherManager::~WeatherManager() = default;

void WeatherManager::startAutoUpdatingWeather(double interval, double lifeTime) {
    m_weatherDataLifeTime = lifeTime;
    // Only a finished parse sets the update time, so restarting the timer with a forecast at hand
    // sends no request.
    if (!m_weatherLastUpdateTime)
        startUpdatingWeather();
    if (m_updateTimer.isValid())
        stopAutoUpdatingWeather();
    m_updateTimer = foundation::RunLoop::main().schedule(
        interval, [this] { onUpdateTimer(); }, interval);
}

void WeatherManager::startAutoUpdatingWeather() {
    startAutoUpdatingWeather(180, 10800);
}

void WeatherManager::stopAutoUpdatingWeather() {
    m_updateTimer.cancel();
}

bool WeatherManager::isWeatherDataExpired() const {
    if (!m_weatherLastUpdateTime)
        return false;
    double age = foundation::Clock::shared().now() - m_weatherLastUpdateTime->absoluteTime;
    // The absolute value also expires the forecast when the clock was set back by more than the
    // life time. An age of exactly the life time still counts as fresh.
    return std::fabs(age) > m_weatherDataLifeTime;
}

void WeatherManager::onUpdateTimer() {
    if (isWeatherDataExpired())
        startUpdatingWeather();
    else
        foundation::NotificationCenter::defaultCenter().post(weatherHasBeenLoadedNotification);
}

void WeatherManager::startUpdatingWeather() {
    // The providers are moved out on the first refresh, which leaves the member empty. The
    // location manager must therefore be made once and reused.
    if (!m_locationManager)
        m_locationManager = std::make_unique<location::LocationManager>(std::move(m_locationProviders));
    // The delegate is set before the start, so that no report can come without a receiver.
    m_locationManager->setDelegate(this);
    m_locationManager->setDesiredAccuracy(location::LocationManager::accuracyKilometer);
    m_locationManager->startUpdatingLocation();
}

void WeatherManager::locationManagerDidUpdateToLocation(
    location::LocationManager& manager, const location::Location& newLocation,
    const std::optional<location::Location>& /*oldLocation*/) {
    // One fix per refresh, whatever its age or accuracy.
    manager.stopUpdatingLocation();
    m_longitude = newLocation.longitude;
    m_latitude = newLocation.latitude;
    m_altitude = newLocation.altitude;

    // Fields separated by semicolons; numbers with a decimal point whatever the locale.
    std::string query = fmt::format("lat={:.2f};lon={:.2f};msl={:.0f}", newLocation.latitude,
                                    newLocation.longitude, newLocation.altitude);
    // An unset forecast address skips this request only; the place names are still asked for
    // below.
    if (m_services.forecastURL.empty()) {
        foundation::logf("Error loading weather: no forecast service is set ({})",
                         BuildSettings::weatherForecastUrlKey);
    } else {
        std::string address =
            fmt::format("{}{}?{}", serviceAddress(m_services.forecastURL), forecastPath, query);
        foundation::log(address);
        // Assigning the new task drops the one from an earlier refresh and cancels it, so a late
        // old reply can't overwrite a newer one.
        m_weatherRequest = startRequest(Request::Weather, address);
    }
    getAddressByLocation(newLocation);
}

// A failed fix sends no request, and the last coordinates and forecast stay.
void WeatherManager::locationManagerDidFailWithError(location::LocationManager& /*manager*/,
                                                     const foundation::Error& error) {
    foundation::logf("locationManager didFailWithError: {}", error.message());
}

void WeatherManager::getAddressByLocation(const std::optional<location::Location>& location) {
    if (!location)
        return;
    // Six decimals with a point in any locale: 59.9 and 10.75 give "latlng=59.900000,10.750000".
    std::string query = fmt::format("latlng={:f},{:f}&sensor=true&language={}", location->latitude,
                                    location->longitude, localeLanguageCode());
    if (m_services.geocodingURL.empty()) {
        foundation::logf("reverse geocoding: no service is set ({})", BuildSettings::reverseGeocodingUrlKey);
        foundation::log("geocodingFailed");
        return;
    }
    std::string address =
        fmt::format("{}{}?{}", serviceAddress(m_services.geocodingURL), geocodingPath, query);
    foundation::log(address);
    m_googleRequest = startRequest(Request::Geocoding, address);
}

// Both kinds of request share this callback. The kind is captured by value, so each reply still
// knows what it answers after this method has returned.
net::HttpTask WeatherManager::startRequest(Request request, const std::string& url) {
    net::HttpClient::Callbacks callbacks;
    // The task is a member: destroying the manager cancels it, and with it this callback.
    callbacks.onComplete = [this, request](foundation::Result<net::HttpResponse> outcome) {
        if (outcome)
            requestFinished(request, *outcome);
        else
            requestFailed(request, outcome.error());
    };
    return net::HttpClient::start(net::HttpRequest::get(url), std::move(callbacks));
}

void WeatherManager::requestFinished(Request request, const net::HttpResponse& response) {
    if (request == Request::Geocoding) {
        geocodingFinished(response);
        return;
    }
    // An error page or a captive portal is no forecast: the days of the last one stay.
    if (!isSuccess(response)) {
        foundation::logf("Error loading weather: the service answered with status {}", response.statusCode);
        return;
    }
    foundation::log("Weather loaded successfully.");
    // A reply that can't be parsed is only logged; the stored days and their update time remain,
    // so the forecast goes on ageing towards expiry.
    auto parsed = parseWeatherData(response.body);
    if (!parsed)
        foundation::logf("Error loading weather: {}", parsed.error().message());
}

void WeatherManager::requestFailed(Request request, const foundation::Error& error) {
    if (request == Request::Geocoding) {
        foundation::logf("reverse geocoding: {}", error.message());
        foundation::log("geocodingFailed");
        return;
    }
    foundation::logf("Error loading weather: {}", error.message());
}

// Each failure returns before the names are assigned, so those of the last usable reply stay.
void WeatherManager::geocodingFinished(const net::HttpResponse& response) {
    if (!isSuccess(response)) {
        foundation::logf("reverse geocoding: the service answered with status {}", response.statusCode);
        foundation::log("geocodingFailed");
        return;
    }
    auto reply = GeocodingReply::read(response.body);
    if (!reply) {
        foundation::log(reply.error().message());
        foundation::log("geocodingFailed");
        return;
    }
    // The three names are replaced together: one that the reply lacks becomes nullopt instead of
    // lingering from the previous place.
    m_currentCity = std::move(reply->city);
    m_currentCountry = std::move(reply->country);
    m_currentState = std::move(reply->state);
    // A reply naming just a state is logged as failed, though its state has been stored.
    if (!m_currentCity && !m_currentCountry)
        foundation::log("geocodingFailed");
}

void WeatherManager::loadWeatherUnitsData() {
    // Fresh tables are filled and then put in place of the old ones. Items made earlier share the
    // old tables and go on formatting with them. If the file is missing or unreadable, m_units
    // points to empty tables and is never null, which the unit accessors rely on.
    auto units = std::make_shared<WeatherUnitTables>();
    if (auto path = m_bundle.pathForResource("WeatherUnits", "plist"))
        readUnitTables(*path, "", *units);
    m_units = std::move(units);

    // Cleared first, so that a failed reload leaves the English tables empty rather than stale.
    m_unitsEN = {};
    if (auto english = m_bundle.pathForResource("en", "lproj")) {
        std::filesystem::path path = *english / "WeatherUnits.plist";
        // With the error_code overload a failed file check yields false instead of throwing, and
        // the English tables simply stay empty.
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error))
            readUnitTables(path, "English ", m_unitsEN);
    }
}

} // namespace orvelle
