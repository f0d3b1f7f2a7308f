/*
 * Checks two percent-encoding forms against fixed strings and decodes the stricter form back to
 * the original text.
 */
#include "platform/foundation/PercentEncoding.h"

#include <gtest/gtest.h>

#include <string>

using foundation::PercentEncoding;

TEST(PercentEncodingTest, EscapesWhatEachFormDoesNotKeep) {
    struct Case {
        std::string text;
        std::string unreserved;
        std::string queryText;
    };
    // The forms differ only over * ! ' ( ), which the query form keeps. Both keep ~, write a space
    // as %20, and escape non-ASCII text byte by byte in UTF-8, so Ü becomes %C3%9C.
    const Case cases[] = {
        {"Rain & 100% *!'()~", "Rain%20%26%20100%25%20%2A%21%27%28%29~", "Rain%20%26%20100%25%20*!'()~"},
        {";/?:@&=$+{}<>,", "%3B%2F%3F%3A%40%26%3D%24%2B%7B%7D%3C%3E%2C",
         "%3B%2F%3F%3A%40%26%3D%24%2B%7B%7D%3C%3E%2C"},
        {"A#B[1]", "A%23B%5B1%5D", "A%23B%5B1%5D"},
        {"Ünïcode", "%C3%9Cn%C3%AFcode", "%C3%9Cn%C3%AFcode"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PercentEncoding::encodeUnreserved(c.text), c.unreserved) << c.text;
        EXPECT_EQ(PercentEncoding::encodeForQueryText(c.text), c.queryText) << c.text;
        EXPECT_EQ(PercentEncoding::decode(c.unreserved), c.text);
    }
}

TEST(PercentEncodingTest, DecodingRefusesBrokenEscapesAndLeavesPlusAlone) {
    EXPECT_EQ(PercentEncoding::decode("a+b%2bc%2Fd"), "a+b+c/d");
    // The expected string is built by count, since a "\0" literal would give an empty one.
    EXPECT_EQ(PercentEncoding::decode("%00"), std::string(1, '\0'));
    // Covers no digits, one digit, a non-hex digit, and an escape cut off after good text.
    for (const char* broken : {"%", "%4", "%G0", "abc%2"})
        EXPECT_FALSE(PercentEncoding::decode(broken).has_value()) << broken;
}
