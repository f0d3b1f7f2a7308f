/*
 * Checks that clip names are built from two record numbers and read back, including names that are
 * malformed.
 */
#include "engine/ClipName.h"

#include <gtest/gtest.h>

#include <limits>

using orvelle::ClipName;

namespace {

TEST(ClipName, FormatsTheFirstAndLastRecord) {
    EXPECT_EQ(ClipName::format(0, 3), "audio-0-3.wav");
    EXPECT_EQ(ClipName::format(10356, 10359), "audio-10356-10359.wav");
    EXPECT_EQ(ClipName::parse(ClipName::format(24196, 24201)), (ClipName{24196, 24201}));
}

TEST(ClipName, ReadsNamesOfAnyShapeAsTheNightListCountsThem) {
    constexpr std::int32_t Largest = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* name;
        bool isClip;
        ClipName parsed;
    };
    // A missing or unreadable number counts as 0, a third one is ignored, and one too large for 32
    // bits is held at the largest value. Being a clip depends on the lower-case prefix alone, so
    // "Audio-1-4.wav" is no clip although its numbers are still read.
    const Case cases[] = {
        {"audio-3605-3608.wav", true, {3605, 3608}},
        {"audio-7.wav", true, {7, 0}},
        {"audio", true, {0, 0}},
        {"audio--5.wav", true, {0, 5}},
        {"audio-x-9.wav", true, {0, 9}},
        {"audio-1-2-3.wav", true, {1, 2}},
        {"audio-99999999999-1.wav", true, {Largest, 1}},
        {"audiofile.wav", true, {0, 0}},
        {"tmp.wav", false, {0, 0}},
        {"eventlog.dat", false, {0, 0}},
        {"Audio-1-4.wav", false, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipName::isClip(c.name), c.isClip);
        EXPECT_EQ(ClipName::parse(c.name), c.parsed);
    }
}

} // namespace
