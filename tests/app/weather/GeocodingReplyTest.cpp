/*
 * Tests the reader that takes city, country and state from the JSON body of a geocoding reply. The
 * accepted bodies are put together by the component and result helpers and compared as a set of
 * names, while the refused ones are written out to show one wrong shape each. A well-formed reply
 * that names nothing is a success with empty names, not an error.
 */
#include "app/weather/GeocodingReply.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using orvelle::GeocodingReply;

// The defaulted comparison works on the optionals, so a missing name differs from an empty one.
struct Names {
    std::optional<std::string> city, country, state;
    bool operator==(const Names&) const = default;
};

Names namesOf(const GeocodingReply& reply) {
    return {reply.city, reply.country, reply.state};
}

// The types text is pasted unquoted into the JSON array, so callers supply their own quotes and
// can also pass numbers, null or objects. The name is not escaped and must hold no quote or
// backslash.
std::string component(const std::string& name, const std::string& types) {
    return R"({"long_name": ")" + name + R"(", "short_name": "x", "types": [)" + types + "]}";
}

// Several components must arrive already joined by commas.
std::string result(const std::string& components) {
    return R"({"address_components": [)" + components + R"(], "formatted_address": "somewhere"})";
}

TEST(GeocodingReply, ReadsNamesUntilAResultGivesCityAndCountry) {
    struct Case {
        std::string body;
        Names names;
    };
    // In the second case the first result gives Norway, the second only the state Viken, and the
    // third Drammen and Norge. Norge replaces Norway, and Viken stays because the third result has
    // no state. The "status" field may be absent.
    const Case cases[] = {
        // The first result has both: the second is not read.
        {R"({"status": "OK", "results": [)" +
             result(component("Oslo", R"("locality", "political")") + "," +
                    component("Oslo", R"("administrative_area_level_1", "political")") + "," +
                    component("Norway", R"("country", "political")")) +
             "," + result(component("Bergen", R"("locality")") + "," + component("Sweden", R"("country")")) +
             "]}",
         {"Oslo", "Norway", "Oslo"}},
        // Only a country in the first: the next results are read, later names overwrite.
        {R"({"results": [)" + result(component("Norway", R"("country")")) + "," +
             result(component("Viken", R"("administrative_area_level_1")")) + "," +
             result(component("Drammen", R"("locality")") + "," + component("Norge", R"("country")")) + "]}",
         {"Drammen", "Norge", "Viken"}},
        // A country and a state, no city.
        {R"({"results": [)" +
             result(component("Bavaria", R"("administrative_area_level_1")") + "," +
                    component("Germany", R"("country")")) +
             "]}",
         {std::nullopt, "Germany", "Bavaria"}},
        // A component that is both a country and a locality counts as the country.
        {R"({"results": [)" + result(component("Monaco", R"("locality", "country")")) + "]}",
         {std::nullopt, "Monaco", std::nullopt}},
        // Types other than strings are passed over.
        {R"({"results": [)" + result(component("Nowhere", R"(1, null, {"a": "country"})")) + "]}", {}},
        {R"({"status": "ZERO_RESULTS", "results": []})", {}},
    };
    for (const Case& example : cases) {
        auto reply = GeocodingReply::read(example.body);
        ASSERT_TRUE(reply) << example.body << ": " << reply.error().message();
        EXPECT_EQ(namesOf(*reply), example.names) << example.body;
    }
}

// The shape is strict down to the types array, which must be present and be an array; its elements
// alone may be of other kinds. An empty results array is accepted, a missing one is not. Results
// after the one that completes the names give no names but still have to be well formed.
TEST(GeocodingReply, RefusesEveryOtherShape) {
    const std::string bodies[] = {
        "",
        "<html><body>Sign in to the network</body></html>",
        "[]",
        R"("results")",
        "{}",
        R"({"results": {"address_components": []}})",
        R"({"results": ["Oslo"]})",
        R"({"results": [{}]})",
        R"({"results": [{"address_components": {"long_name": "Oslo"}}]})",
        R"({"results": [{"address_components": ["Oslo"]}]})",
        R"({"results": [{"address_components": [{"types": ["locality"]}]}]})",
        R"({"results": [{"address_components": [{"long_name": 12, "types": ["locality"]}]}]})",
        R"({"results": [{"address_components": [{"long_name": "Oslo", "types": "locality"}]}]})",
        R"({"results": [{"address_components": [{"long_name": "Oslo"}]}]})",
        // One bad result spoils the reply, even after a good one.
        R"({"results": [{"address_components": [{"long_name": "Oslo", "types": ["locality"]},
                                                 {"long_name": "Norway", "types": ["country"]}]},
                        {"address_components": null}]})",
    };
    for (const std::string& body : bodies) {
        auto reply = GeocodingReply::read(body);
        ASSERT_FALSE(reply) << body;
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix of the message.
        EXPECT_EQ(reply.error().message().rfind("geocoding reply", 0), 0u) << reply.error().message();
    }
}

} // namespace
