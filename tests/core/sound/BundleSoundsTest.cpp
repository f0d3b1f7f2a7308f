/*
 * Decodes the sound files of the bundle and measures the samples, so that a badly replaced file
 * fails a test. The loops must be long enough, neither too loud nor too quiet, and free of a jump
 * where the end meets the start; stepsOf supplies the figures for that last check. The tap and
 * level sounds need only be short and loud enough.
 */
#include "platform/media/PcmBuffer.h"
#include "platform/media/SoundDecoder.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The largest step between neighbouring frames of one channel, and the step from the last
// frame back to the first (where a loop joins).
struct Steps {
    double largest = 0;
    double seam = 0;
};

Steps stepsOf(const media::PcmBuffer& buffer, int channel) {
    Steps steps;
    auto at = [&](std::size_t frame) {
        // Samples are interleaved: in stereo, frame 3 of channel 1 is at 3 * 2 + 1 = 7.
        return double(buffer.samples[frame * std::size_t(buffer.channels) + std::size_t(channel)]);
    };
    std::size_t frames = buffer.frameCount();
    for (std::size_t frame = 1; frame < frames; ++frame)
        steps.largest = std::max(steps.largest, std::fabs(at(frame) - at(frame - 1)));
    // Needs at least one frame, since frames is unsigned and frames - 1 would wrap around at zero.
    steps.seam = std::fabs(at(0) - at(frames - 1));
    return steps;
}

} // namespace

TEST(BundleSoundsTest, LullAndAlarmSoundsAreSecondsLongAudibleAndLoopWithoutAClick) {
    const char* loops[] = {"amb-Ocean Waves.caf", "amb-Soft Rain.caf",      "amb-Night Pad.caf",
                           "rng-A New Day.caf",   "rng-Morning Chimes.caf", "rng-Sunrise Marimba.caf",
                           "rng-Soft Bells.caf"};
    for (const char* name : loops) {
        auto decoded = media::SoundDecoder::decodeFile(testing_support::bundleDirectory() / name, 44100, 2);
        ASSERT_TRUE(decoded) << decoded.error().message();
        EXPECT_GE(decoded->duration(), 6.0) << name;
        float peak = 0;
        double sum = 0;
        for (float sample : decoded->samples) {
            peak = std::max(peak, std::fabs(sample));
            sum += double(sample) * sample;
        }
        double rms = std::sqrt(sum / double(decoded->samples.size()));
        EXPECT_LT(peak, 0.8f) << name << ": headroom";
        EXPECT_GT(rms, 0.03) << name << ": audible";
        for (int channel = 0; channel < 2; ++channel) {
            Steps steps = stepsOf(*decoded, channel);
            // The limit is relative: a bright sound with big steps of its own may have a bigger
            // step at the join than a soft one.
            EXPECT_LE(steps.seam, steps.largest)
                << name << ": the end joins the start as smoothly as anywhere";
        }
    }
}

TEST(BundleSoundsTest, TheTapAndLevelSoundsAreShort) {
    for (const char* name : {"screenTap.caf", "level1.caf", "level2.caf", "level3.caf"}) {
        auto decoded = media::SoundDecoder::decodeFile(testing_support::bundleDirectory() / name, 44100, 1);
        ASSERT_TRUE(decoded) << name << ": " << decoded.error().message();
        EXPECT_LE(decoded->duration(), 0.5) << name;
        // Looks at the highest positive sample only; negative peaks do not count.
        EXPECT_GT(*std::max_element(decoded->samples.begin(), decoded->samples.end()), 0.2f) << name;
    }
}
