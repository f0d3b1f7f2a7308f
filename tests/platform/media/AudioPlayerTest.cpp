/*
 * Plays sounds through a Mixer without an audio device: play pulls the samples out block by block,
 * and the tests measure length, loudness and pitch or compare two renderings. Nothing runs in real
 * time, so frame counts can be checked exactly where no compressed format is involved. Finished
 * handlers run only when a test pumps the run loop, which lets it check the moment before and
 * after the report.
 */
#include "platform/media/AudioPlayer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/media/Mixer.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

using media::AudioPlayer;
using media::Mixer;
using namespace media_testing;

namespace {

// Renders frames in device-sized blocks and lets the service run after each, as the output's
// service thread would.
std::vector<float> play(Mixer& mixer, std::size_t frames) {
    // Samples are interleaved, so the buffer holds frames times channels values, and offsets into
    // it are scaled the same way.
    std::vector<float> out(frames * std::size_t(mixer.channels()));
    constexpr std::size_t block = 1024;
    for (std::size_t done = 0; done < frames; done += block) {
        // The last block may be shorter: 48000 frames are 46 blocks of 1024 and one of 896.
        mixer.render(out.data() + done * std::size_t(mixer.channels()), std::min(block, frames - done));
        mixer.service();
    }
    return out;
}

// Searches from the end, so it gives the frame after the last audible one and isn't misled by zero
// crossings or pauses within the sound. It looks at the first channel only, and gives 0 when all
// is silent and the full length when the sound lasts to the end.
std::size_t firstSilentFrame(const std::vector<float>& samples, int channels) {
    std::size_t frames = samples.size() / std::size_t(channels);
    while (frames > 0 && std::fabs(samples[(frames - 1) * std::size_t(channels)]) < 1e-4f)
        --frames;
    return frames;
}

} // namespace

TEST(AudioPlayerTest, DecodesEveryFormatAndResamplesToTheMixerRate) {
    struct Case {
        const char* name;
        int format;
        double frameTolerance; // compressed formats add encoder padding
    };
    const Case cases[] = {
        {"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2},
        {"tone.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 2},
        {"tone.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2},
        {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2},
        {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2},
        {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2500},
    };
    testing_support::TemporaryDirectory folder;
    for (const Case& test : cases) {
        auto path = folder.path() / test.name;
        writeSound(path, sineWave(441, 0.5, 44100, 1, 0.5f), 44100, 1, test.format);
        auto player = AudioPlayer::makeWithFile(path, std::make_shared<Mixer>(48000, 2));
        // The message is built only when the assertion fails, so error() is not called on a player
        // that was made.
        ASSERT_TRUE(player) << test.name << ": " << player.error().message();
        Mixer mixer(48000, 2);
        // The mixer lives on the stack, so the shared pointer gets a deleter that does nothing.
        // The mixer is declared before the player and therefore outlives it.
        auto onMixer = AudioPlayer::makeWithFile(path, std::shared_ptr<Mixer>(&mixer, [](Mixer*) {}));
        ASSERT_TRUE(onMixer);
        ASSERT_TRUE((*onMixer)->play());
        auto out = play(mixer, 48000);
        // Half a second at 48000 Hz, both channels alike, 441 Hz and its loudness kept.
        EXPECT_NEAR(double(firstSilentFrame(out, 2)), 24000, test.frameTolerance + 2) << test.name;
        // Counts samples, not frames: 20000 values from 4000 on are frames 2000 to 12000, well
        // inside the tone. A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354.
        EXPECT_NEAR(rms(out.data() + 4000, 20000), 0.5 / std::sqrt(2.0), 0.02) << test.name;
        // 19200 frames at 48000 Hz are 0.4 s, and 441 Hz gives 176.4 cycles in that time. Samples
        // played without resampling would raise the pitch and the count.
        EXPECT_NEAR(double(risingZeroCrossings(out, 2, 2000, 19200)), 176, 2) << test.name;
        EXPECT_FLOAT_EQ(out[2 * 1000], out[2 * 1000 + 1]) << test.name;
        EXPECT_NEAR((*onMixer)->duration(), 0.5, test.frameTolerance / 44100 + 1e-3) << test.name;
    }
}

TEST(AudioPlayerTest, DataPlaysLikeTheFileAndBadDataIsAnError) {
    testing_support::TemporaryDirectory folder;
    auto path = folder.path() / "tone.caf";
    writeSound(path, sineWave(300, 0.2, 22050, 1, 0.4f), 22050, 1, SF_FORMAT_CAF | SF_FORMAT_PCM_16);
    auto mixer = std::make_shared<Mixer>(44100, 2);
    auto fromFile = AudioPlayer::makeWithFile(path, mixer);
    auto fromData = AudioPlayer::makeWithData(testing_support::readFileBytes(path), mixer);
    ASSERT_TRUE(fromFile && fromData);
    ASSERT_TRUE((*fromFile)->play());
    // Both players share one mixer, so the first is stopped before the second starts; otherwise
    // the two sounds could be mixed together.
    auto fileOut = play(*mixer, 10000);
    (*fromFile)->stop();
    ASSERT_TRUE((*fromData)->play());
    auto dataOut = play(*mixer, 10000);
    EXPECT_EQ(fileOut, dataOut);
    // Two silent renderings would be equal too. The tone fills 8820 of the 10000 frames, which
    // gives an RMS of about 0.27.
    EXPECT_GT(rms(dataOut.data(), dataOut.size()), 0.2);

    // Bad input has to fail when the player is made, not later in play.
    auto garbage =
        AudioPlayer::makeWithData(foundation::Data{'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'}, mixer);
    ASSERT_FALSE(garbage);
    EXPECT_NE(garbage.error().message().find("open sound data"), std::string::npos)
        << garbage.error().message();
    auto missing = AudioPlayer::makeWithFile(folder.path() / "missing.wav", mixer);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message().find("missing.wav"), std::string::npos);
}

TEST(AudioPlayerTest, StreamingPlaysTheSameSamplesAsDecodingWholeAndLoops) {
    testing_support::TemporaryDirectory folder;
    auto path = folder.path() / "song.flac";
    // Three seconds: longer than the stream's ring, so it must be refilled while playing.
    writeSound(path, sineWave(220, 3.0, 44100, 2, 0.3f), 44100, 2, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    auto mixer = std::make_shared<Mixer>(48000, 2);
    auto whole = AudioPlayer::makeWithFile(path, mixer);
    auto streamed = AudioPlayer::makeStreaming(path, mixer);
    ASSERT_TRUE(whole && streamed);
    EXPECT_FALSE((*whole)->isStreaming());
    EXPECT_TRUE((*streamed)->isStreaming());

    ASSERT_TRUE((*whole)->play());
    // Four seconds for a sound of three: the first player has ended by itself before the streamed
    // one starts on the same mixer.
    auto wholeOut = play(*mixer, 48000 * 4);
    ASSERT_TRUE((*streamed)->play());
    auto streamOut = play(*mixer, 48000 * 4);
    EXPECT_EQ(wholeOut, streamOut);
    // 3 s at 48000 Hz are 144000 frames, whatever the rate of the file.
    EXPECT_NEAR(double(firstSilentFrame(streamOut, 2)), 144000, 2);

    (*streamed)->setNumberOfLoops(-1);
    ASSERT_TRUE((*streamed)->play());
    // Nine seconds are three full rounds. 220 Hz for 3 s is 660 whole cycles, so the rounds join
    // without a step.
    auto looped = play(*mixer, 48000 * 9);
    // The second and third rounds repeat the first, sample for sample after the resampler's
    // first frame.
    for (std::size_t index = 200; index < 144000 * 2; index += 997) {
        // index counts samples, two to a frame, so 144000 * 2 further on is the same place one
        // round later. The odd step of 997 makes the check alternate between left and right.
        ASSERT_NEAR(looped[index], looped[index + 144000 * 2], 1e-3) << index;
        ASSERT_NEAR(looped[index], looped[index + 144000 * 4], 1e-3) << index;
    }
    EXPECT_TRUE((*streamed)->isPlaying());
}

TEST(AudioPlayerTest, FinishedIsReportedOnTheOwnersRunLoopOnceAndPauseHoldsThePosition) {
    testing_support::TemporaryDirectory folder;
    auto path = folder.path() / "blip.wav";
    writeSound(path, sineWave(1000, 0.1, 48000, 1, 0.5f), 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // One channel at the file's own rate: samples equal frames and nothing is resampled, so the
    // 4800 frames can be checked exactly.
    auto mixer = std::make_shared<Mixer>(48000, 1);
    auto player = AudioPlayer::makeWithFile(path, mixer);
    ASSERT_TRUE(player);
    int finished = 0;
    (*player)->setFinishedHandler([&](AudioPlayer& which) {
        EXPECT_EQ(&which, player->get());
        ++finished;
    });
    ASSERT_TRUE((*player)->play());
    auto first = play(*mixer, 2048);
    (*player)->pause();
    EXPECT_FALSE((*player)->isPlaying());
    // Two blocks of 1024 have been rendered, so the position is 2048 / 48000, about 0.043 s.
    EXPECT_NEAR((*player)->currentTime(), 2048.0 / 48000, 1e-9);
    auto paused = play(*mixer, 2048);
    EXPECT_EQ(rms(paused.data(), paused.size()), 0.0);
    ASSERT_TRUE((*player)->play());
    auto rest = play(*mixer, 8192);
    // The sound continues where it paused: 4800 frames in all.
    EXPECT_EQ(firstSilentFrame(rest, 1), 4800u - 2048u);

    // The sound has been rendered to its end, yet the handler must wait until the owner's run loop
    // runs.
    EXPECT_EQ(finished, 0);
    foundation::RunLoop::current().runPending();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE((*player)->isPlaying());
    // More rendering after the end must not produce a second report.
    play(*mixer, 4096);
    foundation::RunLoop::current().runPending();
    EXPECT_EQ(finished, 1);

    // A stopped player reports nothing and plays again from the start.
    ASSERT_TRUE((*player)->play());
    play(*mixer, 1024);
    (*player)->stop();
    // Long enough for the rest of the sound, so a stop that failed to take effect would show up as
    // another report.
    play(*mixer, 8192);
    foundation::RunLoop::current().runPending();
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE((*player)->play());
    auto again = play(*mixer, 8192);
    // The full 4800 frames sound again; resuming where stop was called would leave only 3776.
    EXPECT_EQ(firstSilentFrame(again, 1), 4800u);
    EXPECT_FLOAT_EQ(again[100], first[100]);
}
