#include "engine/EngineContext.h"
#include "engine/ProcessingFunctions.h"
#include "tests/engine/EventCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace orvelle;
using engine_testing::EventCapture;

namespace {

constexpr int Window = 4410;

// A window of 4410 samples whose level is exactly amplitude / 2.5: 882 samples of
// +amplitude, 882 of -amplitude, the rest 0 (mean 0, sum of squares 1764 * amplitude^2).
std::vector<std::int16_t> gatedWindow(std::int16_t amplitude) {
    std::vector<std::int16_t> samples(Window, 0);
    for (int i = 0; i < 1764; ++i)
        samples[std::size_t(i * 2)] = std::int16_t(i % 2 ? -amplitude : amplitude);
    return samples;
}

class NoiseProcessing : public ::testing::Test {
protected:
    void SetUp() override {
        engine.recorder.configProcess(5, procAudL1, nullptr, ER_EVENT_AUDIO, 22050, Window, Window);
        engine_testing::bindCapture(engine.recorder, 7, ER_EVENT_NOISE_LEVEL, capture);
        initProcFunctions(engine);
    }

    void offer(const std::vector<std::int16_t>& samples) {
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
    EXPECT_EQ(capture.values(ER_EVENT_NOISE_LEVEL),
              (std::vector<double>{level(windows[5]), level(windows[11])}));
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

    offer(gatedWindow(210));
    EXPECT_TRUE(state().audioData_haveNoize);
    EXPECT_TRUE(state().audioData_stopRecord);

    // Noise returning during the tail keeps the same clip: nothing is opened again.
    engine.processing.audioData_firstFrame = false;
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
    EXPECT_EQ(engine.recorder.slot(5).counter, 9 * 512 - Window);
    EXPECT_EQ(state().noiseSampleCounter, Window);
}

TEST_F(NoiseProcessing, InitProcFunctionsClearsTheClipButKeepsTheNoiseCount) {
    offer(gatedWindow(300));
    engine.processing.clipTailCounter = 1234;
    initProcFunctions(engine);
    EXPECT_FALSE(state().audioData_haveNoize);
    EXPECT_FALSE(state().audioData_firstFrame);
    EXPECT_FALSE(state().audioData_stopRecord);
    EXPECT_EQ(state().clipTailCounter, 0);
    EXPECT_EQ(state().noiseSampleCounter, Window);
}
