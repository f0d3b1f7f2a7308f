/*
 * Builds a WeatherServices value from the build's settings, passing the two service addresses
 * through as read and parsing the place strictly. A place is kept or dropped as a whole: one bad
 * coordinate or altitude costs the other fields too.
 */
#include "app/weather/WeatherServices.h"

#include "core/config/BuildSettings.h"
#include "platform/foundation/Log.h"

#include <charconv>
#include <cmath>

namespace orvelle {
namespace {

// The whole text as a finite number, or nullopt.
std::optional<double> number(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // A partial match fails too: "52.5N" stops at the N, short of end. The finiteness test is
    // needed because from_chars accepts "inf" and "nan".
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<location::Location> configuredPlace(const BuildSettings& settings) {
    std::string latitudeText = settings.stringForKey(WeatherServices::latitudeKey);
    std::string longitudeText = settings.stringForKey(WeatherServices::longitudeKey);
    std::string altitudeText = settings.stringForKey(WeatherServices::altitudeKey);
    // Only when both are empty is the place dropped silently. With just one empty, number() fails
    // on the empty text and the log line below reports it.
    if (latitudeText.empty() && longitudeText.empty())
        return std::nullopt;
    auto latitude = number(latitudeText);
    auto longitude = number(longitudeText);
    auto altitude = altitudeText.empty() ? std::optional<double>(0) : number(altitudeText);
    if (!latitude || std::fabs(*latitude) > 90 || !longitude || std::fabs(*longitude) > 180 || !altitude) {
        foundation::logf("settings of the build: {}, {} and {} name no place; it is not used",
                         WeatherServices::latitudeKey, WeatherServices::longitudeKey,
                         WeatherServices::altitudeKey);
        return std::nullopt;
    }
    return location::Location{*latitude, *longitude, *altitude, 0, {}};
}

} // namespace

WeatherServices WeatherServices::fromBuildSettings(const BuildSettings& settings) {
    return {settings.stringForKey(BuildSettings::weatherForecastUrlKey),
            settings.stringForKey(BuildSettings::reverseGeocodingUrlKey), configuredPlace(settings)};
}

} // namespace orvelle
