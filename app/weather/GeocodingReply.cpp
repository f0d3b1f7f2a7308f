/*
 * Turns a reply body into place names in two passes. The first checks the shape of every result,
 * so that the second can dereference arrays and strings without testing them again. An empty list
 * of results passes the check and gives a value without names.
 */
#include "app/weather/GeocodingReply.h"

#include "platform/foundation/Json.h"

#include <algorithm>

namespace orvelle {
namespace {

using foundation::Array;
using foundation::Value;

bool isComponent(const Value& component) {
    return component.dictionary() && component["long_name"].string() && component["types"].array();
}

bool isResult(const Value& result) {
    const Array* components = result.dictionary() ? result["address_components"].array() : nullptr;
    return components && std::all_of(components->begin(), components->end(), isComponent);
}

// The component must have passed isComponent, since the types array is dereferenced untested.
// Entries that are not strings are ignored.
bool hasType(const Value& component, std::string_view type) {
    const Array& types = *component["types"].array();
    return std::any_of(types.begin(), types.end(),
                       [&](const Value& entry) { return entry.string() && *entry.string() == type; });
}

} // namespace

foundation::Result<GeocodingReply> GeocodingReply::read(std::string_view body) {
    auto json = foundation::Json::parse(body);
    if (!json)
        return json.error().withContext("geocoding reply");
    const Array* results = json->dictionary() ? (*json)["results"].array() : nullptr;
    if (!results)
        return foundation::Error("geocoding reply: no array of results");
    if (!std::all_of(results->begin(), results->end(), isResult))
        return foundation::Error("geocoding reply: a result is not a list of address components");

    GeocodingReply reply;
    for (const Value& result : *results) {
        for (const Value& component : *result["address_components"].array()) {
            const std::string& name = *component["long_name"].string();
            // A component fills one name at most, and country is tested first: one typed both
            // "country" and "locality" sets only the country.
            if (hasType(component, "country"))
                reply.country = name;
            else if (hasType(component, "locality"))
                reply.city = name;
            else if (hasType(component, "administrative_area_level_1"))
                reply.state = name;
        }
        // Names carry over between results. If the first result gives a country and the second a
        // city, reading stops after the second, and a state from the first is kept. An empty
        // long_name still counts as present.
        if (reply.city && reply.country)
            break;
    }
    return reply;
}

} // namespace orvelle
