#pragma once

#include "platform/foundation/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvelle {

// The place names of a reverse-geocoding reply (JSON): an object whose "results" is an
// array of objects, each with "address_components", an array of objects that have a string
// "long_name" and an array "types".
struct GeocodingReply {
    std::optional<std::string> city;    // the last "locality" read
    std::optional<std::string> country; // the last "country" read
    std::optional<std::string> state;   // the last "administrative_area_level_1" read

    // Reads the results in order and stops after the first result that leaves both a city
    // and a country. A body that is not JSON of that shape is an Error; a reply of that shape
    // that names nothing is a value without names.
    static foundation::Result<GeocodingReply> read(std::string_view body);
};

} // namespace orvelle
