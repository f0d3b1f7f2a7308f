/*
 * Checks a printf-like formatter that takes its arguments from an array of values instead of a C
 * argument list. Because the array knows its length and the types of its values, a conversion can
 * be matched against what is really there. One table covers conversions that are filled, a second
 * those that stay in the text as written, and the last test fixes the text form of single values,
 * which %@ also relies on.
 */
#include "core/additions/ValueFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using foundation::Array;
using foundation::Value;
using orvelle::ValueFormat;

struct Case {
    std::string format;
    Array arguments;
    std::string expected;
};

TEST(ValueFormat, FillsConversionsLikePrintf) {
    // Length modifiers narrow the value first: 300 as %hhd is 300 - 256 = 44, and -1 as %hu is
    // 65535. A star takes its width or precision from the array ahead of the value, so {5, 1}
    // prints 1 in five columns. Precision on text counts characters, not bytes: two characters of
    // "été" are three bytes. Rounding follows the stored double: 0.125 is an exact tie and goes to
    // the even 0.12, while 2.345 is stored slightly higher and gives 2.35.
    const std::vector<Case> cases = {
        {"plain text", {}, "plain text"},
        {"100%% sure", {}, "100% sure"},
        {"%d|%i|%5d|%-5d|%05d|%+d|% d", {42, -42, 42, 42, -42, 42, 42}, "42|-42|   42|42   |-0042|+42| 42"},
        {"%.3d|%8.3d|%.0d|%ld|%lld|%qd",
         {7, -7, 0, 1234567890123LL, -1, 9},
         "007|    -007||1234567890123|-1|9"},
        {"%u|%x|%X|%#x|%o|%#o|%08X",
         {3000000000LL, 255, 255, 255, 8, 8, 48879},
         "3000000000|ff|FF|0xff|10|010|0000BEEF"},
        {"%hhd|%hd|%hhu|%hu", {300, 70000, -1, -1}, "44|4464|255|65535"},
        {"%f|%.2f|%0.2f|%8.3f|%-8.1f|%+.1f",
         {1.5, 2.345, 0.125, 3.14159, 2.0, 2.0},
         "1.500000|2.35|0.12|   3.142|2.0     |+2.0"},
        {"%e|%E|%g|%G|%.3g|%g",
         {12345.678, 0.00012, 0.0001, 1e20, 3.14159, 100000.0},
         "1.234568e+04|1.200000E-04|0.0001|1E+20|3.14|100000"},
        {"%5.1f%%", {99.44}, " 99.4%"},
        {"%@ and %s", {"one", "two"}, "one and two"},
        {"%10@|%-6s|%.3@|%.2s",
         {"right", "left", "abcdef", "\xC3\xA9t\xC3\xA9"},
         "     right|left  |abc|\xC3\xA9t"},
        {"%c%C%c",
         {72, 0x20AC, 105},
         "H\xE2\x82\xAC"
         "i"},
        {"%2$@ %1$@", {"world", "hello"}, "hello world"},
        {"%*d|%-*d|%.*f", {5, 1, 4, 2, 2, 3.14159}, "    1|2   |3.14"},
        {"%d %@", {"12abc", 3.5}, "12 3.5"},
        {"%f", {"2.5"}, "2.500000"},
        {"%@ %@ %@", {true, Value(), Array{1, "a"}}, "1 (null) (1, a)"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(ValueFormat::format(testCase.format, testCase.arguments), testCase.expected)
            << testCase.format;
}

TEST(ValueFormat, KeepsWhatItCannotFillAsWritten) {
    // A conversion is left whole when its argument is missing, its letter is not supported or its
    // width or precision is too large, even if a value was there for it. What comes before is
    // still filled, as in "1 and %d". The limit on sizes also holds for a width given through a
    // star, which arrives as data.
    const std::vector<Case> cases = {
        {"%d and %d", {1}, "1 and %d"},
        {"%@", {}, "%@"},
        {"%n%p%k", {1, 2, 3}, "%n%p%k"},
        {"%", {1}, "%"},
        {"50%", {}, "50%"},
        {"%5$@", {"a"}, "%5$@"},
        {"%99999999d", {1}, "%99999999d"},
        {"%.99999f", {1.0}, "%.99999f"},
        {"%*d", {1000000, 1}, "%*d"},
        {"%s%s%s%s%s%s%s%s%s%s", {}, "%s%s%s%s%s%s%s%s%s%s"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(ValueFormat::format(testCase.format, testCase.arguments), testCase.expected)
            << testCase.format;
}

TEST(ValueFormat, Descriptions) {
    // The shortest text that stands for the number, not the longer decimal expansion of the stored
    // double. A whole double such as 2.0 loses its point.
    EXPECT_EQ(ValueFormat::description(Value(0.1)), "0.1");
    EXPECT_EQ(ValueFormat::description(Value(2.0)), "2");
    EXPECT_EQ(ValueFormat::description(Value(-7)), "-7");
    EXPECT_EQ(ValueFormat::description(Value(false)), "0");
    // Dates count seconds from 1 January 2001 UTC. 86400.5 is one day and half a second later; the
    // fraction is dropped and the text is in UTC whatever the local zone.
    EXPECT_EQ(ValueFormat::description(Value(foundation::Date{86400.5})), "2001-01-02 00:00:00 +0000");
    // Bytes are written in lower-case hex with a space after every four, so the fifth byte stands
    // alone.
    EXPECT_EQ(ValueFormat::description(Value(foundation::Data{0x01, 0x02, 0xab, 0xcd, 0xef})),
              "<0102abcd ef>");
    EXPECT_EQ(ValueFormat::description(Value(foundation::Dictionary{{"a", 1}, {"b", "x"}})),
              "{a = 1; b = x; }");
}

} // namespace
