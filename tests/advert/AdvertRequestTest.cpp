/*
 * Checks the static helpers of AdvertRequest with tables of inputs and expected results, no server
 * involved. Values from outside go through escapeQueryValue one by one, appendParams joins name
 * and value pairs to an address, and escapeAddress treats the address as a whole; parseReply
 * decides from a body whether it counts as a reply.
 */
#include "advert/service/AdvertRequest.h"

#include <gtest/gtest.h>

using advert::AdvertParams;
using advert::AdvertRequest;

namespace {

// A percent sign is kept even when no hex digits follow, as in "100%", so running the pass on its
// own result changes nothing. Characters outside ASCII are escaped byte by byte in UTF-8: ë is C3
// AB and becomes "%C3%AB".
TEST(AdvertRequest, EscapesTheWholeAddressOnce) {
    struct Case {
        std::string address;
        std::string escaped;
    };
    const Case cases[] = {
        {"http://h/json/?lang=en&country=US", "http://h/json/?lang=en&country=US"},
        {"http://h/json/?currentTime=2013-05-01 10:00:00 +0000",
         "http://h/json/?currentTime=2013-05-01%2010:00:00%20+0000"},
        {"http://h/a?x=already%20escaped&y=100%", "http://h/a?x=already%20escaped&y=100%"},
        {"http://h/a?q=\"<{|}>\"\\^`", "http://h/a?q=%22%3C%7B%7C%7D%3E%22%5C%5E%60"},
        {"http://h/a?name=Zoë", "http://h/a?name=Zo%C3%AB"},
        {"http://h/a?tab=\t#top", "http://h/a?tab=%09#top"},
        {"https://user@h:8080/p;x=1,2/(a)*!$'[]@", "https://user@h:8080/p;x=1,2/(a)*!$'[]@"},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(AdvertRequest::escapeAddress(entry.address), entry.escaped) << entry.address;
}

TEST(AdvertRequest, EscapesAValueFromOutsideSoThatItStaysOneValue) {
    struct Case {
        std::string value;
        std::string escaped;
    };
    // Unlike the address pass, this one escapes the percent sign too: "z%20" becomes "z%2520", so
    // the receiver decodes it back to the same text.
    const Case cases[] = {
        {"42", "42"},
        {"Az09-._~", "Az09-._~"},
        {"a&admin=1", "a%26admin%3D1"},
        {"x#y+z%20", "x%23y%2Bz%2520"},
        {"Anne Marie", "Anne%20Marie"},
        {"anne@example.org/?", "anne%40example.org%2F%3F"},
        {"Zoë", "Zo%C3%AB"},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(AdvertRequest::escapeQueryValue(entry.value), entry.escaped) << entry.value;
        // The address pass that follows keeps the escapes as they are.
        EXPECT_EQ(AdvertRequest::escapeAddress(entry.escaped), entry.escaped);
    }
}

TEST(AdvertRequest, AppendsParametersWithTheRightSeparators) {
    const AdvertParams two = {{"user_id", "42"}, {"token", "ab"}};
    struct Case {
        std::optional<std::string> address;
        AdvertParams params;
        std::optional<std::string> result;
    };
    // The first pair follows "&" when the address already has a "?", otherwise "?". Values are
    // joined unescaped, as the spaces in the date show, and a missing address stays missing.
    const Case cases[] = {
        {"http://h/json/?lang=en", two, "http://h/json/?lang=en&user_id=42&token=ab"},
        {"http://h/is_app_installed", two, "http://h/is_app_installed?user_id=42&token=ab"},
        {"http://h/json/?lang=en", {}, "http://h/json/?lang=en"},
        {"http://h/plain", {}, "http://h/plain"},
        {std::nullopt, two, std::nullopt},
        {"http://h/a",
         {{"currentTime", "2013-05-01 10:00:00 +0000"}},
         "http://h/a?currentTime=2013-05-01 10:00:00 +0000"},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(AdvertRequest::appendParams(entry.address, entry.params), entry.result)
            << entry.address.value_or("(none)");
}

TEST(AdvertRequest, OnlyAListOrADictionaryIsAReply) {
    struct Case {
        std::string body;
        bool accepted;
    };
    // Valid JSON is not enough: a bare string, number or null is refused just like cut-off text or
    // text after the list.
    const Case cases[] = {
        {"[]", true},
        {"[{\"id_ad\": 1}]", true},
        {"{\"id_ad\": \"7\"}", true},
        {"\"text\"", false},
        {"42", false},
        {"null", false},
        {"[1,", false},
        {"<html></html>", false},
        {"[] trailing", false},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(AdvertRequest::parseReply(entry.body).has_value(), entry.accepted) << entry.body;
}

} // namespace
