/*
 * Pins down which byte sequences count as UTF-8 and what becomes of the rest. One table feeds
 * decodeUtf8, which must give both the code point and the byte length, or nothing. The repair and
 * validity checks then run on text holding a stray Latin-1 byte.
 */
#include "platform/foundation/Utf8.h"

#include <gtest/gtest.h>

#include <string>

using foundation::decodeUtf8;
using foundation::replacingInvalidUtf8;

TEST(Utf8, DecodesOnlyWellFormedSequences) {
    struct Case {
        std::string text;
        char32_t codePoint; // 0: not well-formed
        std::size_t length;
    };
    const Case cases[] = {
        {"A", U'A', 1},
        {"\xC3\xA9", U'\u00E9', 2},
        {"\xE2\x98\xBE", U'\u263E', 3},
        {"\xF0\x9F\x8C\x99", U'\U0001F319', 4},
        {"\xC0\x81", 0, 0},         // overlong
        {"\xE0\x80\xAF", 0, 0},     // overlong
        {"\xED\xA0\x80", 0, 0},     // a surrogate
        {"\xF4\x90\x80\x80", 0, 0}, // past U+10FFFF
        {"\xE2\x98", 0, 0},         // cut short
        {"\x80", 0, 0},             // a lone continuation byte
        {"\xFF", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto decoded = decodeUtf8(c.text);
        if (c.codePoint == 0) {
            EXPECT_FALSE(decoded);
        } else {
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->codePoint, c.codePoint);
            EXPECT_EQ(decoded->length, c.length);
        }
    }
}

TEST(Utf8, ReplacesEachBadByteAndKeepsTheRest) {
    // The literals are split after the escape because a hex escape takes in every hex digit that
    // follows, and the c of "chte" would be one.
    EXPECT_EQ(replacingInvalidUtf8("N\xE4"
                                   "chte \xE2\x98\xBE"),
              "N\xEF\xBF\xBD"
              "chte \xE2\x98\xBE");
    // A sequence cut short gives one U+FFFD per byte, so two bytes become two marks.
    EXPECT_EQ(replacingInvalidUtf8("\xE2\x98"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(foundation::isValidUtf8("N\xC3\xA4"
                                        "chte"));
    EXPECT_FALSE(foundation::isValidUtf8("N\xE4"
                                         "chte"));
}
