#pragma once

#include "platform/foundation/Value.h"

namespace location {

// One fix: where the device was at a moment.
struct Location {
    double latitude = 0;            // degrees north
    double longitude = 0;           // degrees east
    double altitude = 0;            // metres above sea level; 0 when unknown
    double horizontalAccuracy = -1; // metres; negative when unknown
    foundation::Date timestamp;

    bool operator==(const Location&) const = default;
};

// Whether the program may learn the device's place.
enum class AuthorizationStatus {
    NotDetermined, // not asked yet: the first attempt decides
    Restricted,    // no location source can be reached
    Denied,        // the location service refused, or the user turned location off
    Authorized,
};

} // namespace location
