#pragma once

#include "platform/location/Location.h"

#include <optional>
#include <string>

namespace orvelle {

class BuildSettings;

// Where the weather comes from, from the settings of the build: the addresses of the
// location-forecast and reverse-geocoding services (scheme, host and port; the paths are
// the services' own) and the place to use where the desktop's location service is missing
// or refuses.
struct WeatherServices {
    // Latitude and longitude in degrees (decimal point), altitude in metres; an empty
    // latitude or longitude configures no place, an empty altitude counts as 0.
    static constexpr const char* latitudeKey = "LocationLatitude";
    static constexpr const char* longitudeKey = "LocationLongitude";
    static constexpr const char* altitudeKey = "LocationAltitude";

    std::string forecastURL;
    std::string geocodingURL;
    std::optional<location::Location> place;

    // Reads the addresses and the place; a place that does not read as one is logged and
    // left out.
    static WeatherServices fromBuildSettings(const BuildSettings& settings);
};

} // namespace orvelle
