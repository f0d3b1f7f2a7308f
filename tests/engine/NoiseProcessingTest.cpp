/*
 * Checks the noise gate and the clips cut from it. The fixture binds just the level function, so
 * its flags can be read directly after each window of 4410 samples; the last test adds the clip
 * writer and the data file and inspects the WAV that results. A level above 2 opens a clip, a
 * level at or below 2 asks for its end, and noise that returns before then carries the same clip
 * on. The flags live in the engine's processing state, which is how the level function and the
 * clip writer work together.
 */
#include "engine/DataFile.h"
#include "engine/EngineContext.h"
#include "engine/ProcessingFunctions.h"
#include "tests/engine/EventCapture.h"
#include "tests/engine/NightFiles.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace orvelle;
using engine_testing::EventCapture;

namespace {

// A fifth of a second at 22050 samples a second.
constexpr int Window = 4410;

// A window of 4410 samples whose level is exactly amplitude / 2.5: 882 samples of
// +amplitude, 882 of -amplitude, the rest 0 (mean 0, sum of squares 1764 * amplitude^2).
std::vector<std::int16_t> gatedWindow(std::int16_t amplitude) {
    // The level divides by the count outside the root, so it is 42 * amplitude / 4410, as 42 is
    // the root of 1764. An amplitude of 210 gives exactly 2.0 and 211 gives about 2.01, just
    // either side of the gate's limit.
    std::vector<std::int16_t> samples(Window, 0);
    for (int i = 0; i < 1764; ++i)
        samples[std::size_t(i * 2)] = std::int16_t(i % 2 ? -amplitude : amplitude);
    return samples;
}

class NoiseProcessing : public ::testing::Test {
protected:
    void SetUp() override {
        // Window and hop are equal, so windows do not overlap and one offer of 4410 samples causes
        // exactly one run.
        engine.recorder.configProcess(5, procAudL1, nullptr, ER_EVENT_AUDIO, 22050, Window, Window);
        engine_testing::bindCapture(engine.recorder, 7, ER_EVENT_NOISE_LEVEL, capture);
        initProcFunctions(engine);
    }

    void offer(const std::vector<std::int16_t>& samples) {
        // The event size is in bytes, two per sample.
        engine.recorder.addEvent(ER_EVENT_AUDIO, samples.data(), std::int32_t(samples.size() * 2));
    }

    const ProcessingState& state() const { return engine.processing; }

    EngineContext engine;
    EventCapture capture;
};

} // namespace

TEST_F(NoiseProcessing, LevelIsTheRootOfTheSumOfSquaresOverTheCountEmittedEverySixthWindow) {
    std::vector<std::vector<std::int16_t>> windows;
    for (int w = 0; w < 12; ++w) {
        std::vector<std::int16_t> samples(Window);
        // The offset of 40 shows that the mean is taken out, and the growing amplitude gives the
        // windows different levels, so a value emitted from the wrong window would be noticed.
        for (int i = 0; i < Window; ++i)
            samples[std::size_t(i)] = std::int16_t(40 + (w + 1) * 50 * std::sin(i * 0.07 + w));
        windows.push_back(samples);
        offer(samples);
    }
    auto level = [](const std::vector<std::int16_t>& samples) {
        double sum = 0;
        for (auto sample : samples)
            sum += sample;
        double mean = sum / Window, q = 0;
        for (auto sample : samples)
            q += (sample - mean) * (sample - mean);
        return std::sqrt(q) / Window;
    };
    // The sixth and twelfth windows report their own level, not an average over the six.
    EXPECT_EQ(capture.values(ER_EVENT_NOISE_LEVEL),
              (std::vector<double>{level(windows[5]), level(windows[11])}));
    // The counter went back to 0 with the emission at the twelfth window.
    EXPECT_EQ(state().noiseSampleCounter, 0);
}

TEST_F(NoiseProcessing, GateOpensAboveTwoAndEndsTheClipAtOrBelow) {
    offer(gatedWindow(210)); // level exactly 2.0
    EXPECT_FALSE(state().audioData_haveNoize);
    EXPECT_FALSE(state().audioData_firstFrame);

    offer(gatedWindow(211));
    EXPECT_TRUE(state().audioData_haveNoize);
    EXPECT_TRUE(state().audioData_firstFrame);
    EXPECT_FALSE(state().audioData_stopRecord);

    // Falling back to the limit does not close the clip at once: the noise flag stays up and the
    // stop flag asks for the tail.
    offer(gatedWindow(210));
    EXPECT_TRUE(state().audioData_haveNoize);
    EXPECT_TRUE(state().audioData_stopRecord);

    // Noise returning during the tail keeps the same clip: nothing is opened again.
    engine.processing.audioData_firstFrame = false;
    // No clip writer is bound in this fixture, so the first-frame flag was cleared by hand above.
    // If it were true after this window, the gate itself must have set it.
    offer(gatedWindow(400));
    EXPECT_TRUE(state().audioData_haveNoize);
    EXPECT_FALSE(state().audioData_firstFrame);
    EXPECT_FALSE(state().audioData_stopRecord);
}

TEST_F(NoiseProcessing, MicrophoneBlocksMarkAudioSeenAndReachThePipeline) {
    std::vector<std::int16_t> block(512, 1000);
    EXPECT_FALSE(engine.audioSeen.load());
    for (int i = 0; i < 9; ++i)
        audioDataFromRecorder(block.data(), 512, &engine.recorder);
    EXPECT_TRUE(engine.audioSeen.load());
    // Nine blocks make 4608 samples: one full window has run and 198 samples wait for the next.
    // Eight blocks, 4096 samples, would not have been enough.
    EXPECT_EQ(engine.recorder.slot(5).counter, 9 * 512 - Window);
    EXPECT_EQ(state().noiseSampleCounter, Window);
}

TEST_F(NoiseProcessing, InitProcFunctionsClearsTheClipButKeepsTheNoiseCount) {
    offer(gatedWindow(300));
    // A planted value, so that the 0 expected below can only come from the reset.
    engine.processing.clipTailCounter = 1234;
    initProcFunctions(engine);
    EXPECT_FALSE(state().audioData_haveNoize);
    EXPECT_FALSE(state().audioData_firstFrame);
    EXPECT_FALSE(state().audioData_stopRecord);
    EXPECT_EQ(state().clipTailCounter, 0);
    // The count towards the next level event survives, so restarting the functions does not shift
    // its rhythm.
    EXPECT_EQ(state().noiseSampleCounter, Window);
}

TEST(NoiseClips, LoudNoiseIsCutIntoOneClipWithASecondOfPreRollAndATail) {
    testing_support::TemporaryDirectory folder;
    EngineContext engine;
    DataFile file(folder.path(), 1000.0);
    EventRecorder& recorder = engine.recorder;
    recorder.configProcess(5, procAudL1, nullptr, ER_EVENT_AUDIO, 22050, 4410, 4410);
    recorder.configProcess(6, procSaveAudioData, &file, ER_EVENT_AUDIO, 22050, 22050, 5512);
    recorder.configProcess(8, DataFile::_processSaveInfo, &file, ER_EVENT_NOISE_LEVEL, 1, 1, 1);
    initProcFunctions(engine);

    // 3 s of quiet, 2 s of loud noise, 4 s of quiet; every quiet sample differs from its
    // neighbours, so that a sample's place in the clip can be found in the input.
    const int second = 22050, loudStart = 3 * second, loudEnd = 5 * second;
    std::vector<std::int16_t> input(9 * second);
    // The quiet ramp from -100 to 99 has a level of about 0.9 and the loud part one of about 45,
    // well to either side of 2. The value 3000 cannot occur in the quiet, which lets the loud
    // samples be counted later.
    for (int t = 0; t < int(input.size()); ++t)
        input[std::size_t(t)] =
            std::int16_t(t >= loudStart && t < loudEnd ? (t % 2 ? 3000 : -3000) : t % 200 - 100);
    for (int t = 0; t < int(input.size()); t += 512) {
        int frames = std::min(512, int(input.size()) - t);
        audioDataFromRecorder(input.data() + t, frames, &recorder);
        // True when the block reaches or crosses a whole second, so the data file writes nine
        // times over the nine seconds, the last time with the short final block.
        if ((t + frames) / second != t / second)
            file.writeSample();
    }
    file.closeAll();

    std::vector<std::string> clips;
    for (const std::string& name : engine_testing::fileNames(folder.path()))
        if (name != "eventlog.dat")
            clips.push_back(name);
    ASSERT_EQ(clips.size(), 1u);
    int first = -1, last = -1;
    ASSERT_EQ(std::sscanf(clips[0].c_str(), "audio-%d-%d.wav", &first, &last), 2) << clips[0];
    // Two seconds of noise and one of pre-roll.
    EXPECT_GE(last - first, 3);

    std::vector<std::int16_t> clip = engine_testing::readWave(folder.path() / clips[0]).samples;
    ASSERT_GT(clip.size(), std::size_t(second));
    EXPECT_EQ((clip.size() - second) % 5512, 0u) << "pre-roll, then whole hops";
    // The pre-roll is the second before the clip opened, oldest sample first.
    auto opened = std::search(input.begin(), input.end(), clip.begin(), clip.begin() + second);
    ASSERT_NE(opened, input.end());
    // The search finds where the pre-roll begins, and one second later is where the clip opened.
    // The quiet repeats every 200 samples, but the pre-roll also holds the step from quiet to
    // loud, which occurs once and fixes the position.
    std::ptrdiff_t openedAt = opened - input.begin() + second;
    EXPECT_GT(openedAt, loudStart);
    // The gate decides at the end of a window, and sound arrives in blocks, so the opening can lag
    // the noise by up to one of each.
    EXPECT_LE(openedAt, loudStart + 4410 + 512);
    // All of the noise is in the clip, and the tail after it lasts four to five hops.
    std::size_t lastLoud = 0, loud = 0;
    for (std::size_t i = 0; i < clip.size(); ++i)
        if (clip[i] == 3000 || clip[i] == -3000) {
            lastLoud = i;
            ++loud;
        }
    EXPECT_GE(loud, std::size_t(loudEnd - loudStart));
    EXPECT_GE(clip.size() - lastLoud, 4u * 5512);
    // The upper limit allows for the same lag of a window and a block before the gate notices the
    // quiet.
    EXPECT_LE(clip.size() - lastLoud, 5u * 5512 + 4410 + 512);
    // Once the tail is complete the gate is shut again, ready for a new clip.
    EXPECT_FALSE(engine.processing.audioData_haveNoize);
}
