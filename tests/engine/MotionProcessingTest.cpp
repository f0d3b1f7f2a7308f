/*
 * Checks the chain that turns accelerometer samples into movement levels and a sleep phase, and
 * the brightness change between camera frames. The tests push data in at different depths:
 * processData averages raw samples first, while addEvent hands an acceleration, activity or level
 * event straight to the recorder's slots. A slot runs its function once its window has filled and
 * then once per hop, and what it emits feeds the slots that listen for that mask. A capture bound
 * to a slot collects the results. Where a test uses all three setup calls, the order is slots,
 * initProcFunctions, resetAccelerometer.
 */
#include "engine/EngineContext.h"
#include "engine/ProcessingFunctions.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/engine/EventCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace orvelle;
using engine_testing::EventCapture;

namespace {

// The activity of n buffered acceleration events as a plain reading of the rule: clamped
// neighbour indices, single precision, storage order.
double referenceActivity(const double* events, int n) {
    double range[3];
    for (int axis = 0; axis < 3; ++axis) {
        // Indices past either end repeat the end sample, so at i = 0 the first sample stands in
        // for its nine missing neighbours. The cast to float comes before any sum, as the rounding
        // is part of the result.
        auto at = [&](int i) { return float(events[std::clamp(i, 0, n - 1) * 3 + axis]); };
        double low = 0, high = 0;
        for (int i = 0; i < n; ++i) {
            float s = 0;
            for (int k = i - 9; k <= i + 9; ++k)
                if (k != i)
                    s += at(k);
            float a = at(i);
            // A sample more than 0.08 from the mean of its 18 neighbours is kept as it is;
            // otherwise the mean of all 19 replaces it. Among zeros, 0.3 stays 0.3, while 0.05
            // becomes 0.05 / 19, about 0.0026.
            float smoothed = std::fabs(s / 18 - a) > 0.08 ? a : (s + a) / 19;
            if (i == 0 || smoothed < low)
                low = smoothed;
            if (i == 0 || smoothed > high)
                high = smoothed;
        }
        range[axis] = high - low;
    }
    // Floating-point addition is not associative, so this order of the axes matters to a
    // comparison bit for bit.
    return range[1] + range[0] + range[2];
}

// Each test gets its own engine and capture, so no window, count or phase carries over from one
// test to the next.
class MotionProcessing : public ::testing::Test {
protected:
    // Slots as while recording, and a listener on slot 7.
    void configureRecording() {
        EventRecorder& recorder = engine.recorder;
        configureProcessingSlots(recorder, false);
        // 0x1C is 4 | 8 | 16, which covers the activity, motion level and recent motion events
        // that the tests read back.
        engine_testing::bindCapture(recorder, 7, 0x1C, capture);
        initProcFunctions(engine);
    }

    // Goes straight to the recorder, past the averaging in processData, so the slots see exactly
    // these three doubles.
    void offerAcceleration(double x, double y, double z) {
        double event[3] = {x, y, z};
        engine.recorder.addEvent(ER_EVENT_ACCELERATION, event, sizeof event);
    }

    // Enters the chain behind the activity calculation, so a test can choose activity values
    // without building 1024 samples for each.
    void offerActivity(double activity) { engine.recorder.addEvent(ER_EVENT_ACTIVITY, &activity, 8); }

    EngineContext engine;
    EventCapture capture;
};

} // namespace

TEST_F(MotionProcessing, ProcessingSlotsTakeTheWindowsOfRecordingOrCalibration) {
    struct Row {
        ProcessFunction process;
        std::int32_t mask, window, hop, rate;
    };
    // Both rounds use the same recorder, so the second also shows that configuring again replaces
    // the earlier windows and hops.
    for (bool calibrating : {false, true}) {
        configureProcessingSlots(engine.recorder, calibrating);
        const Row rows[] = {
            {procAclL1, 32, calibrating ? 100 : 1024, calibrating ? 50 : 100, 100},
            {procAclL2, 4, 1, 1, 1},
            {procAclL3, 8, 6, 1, 1},
            {procAclL4, 16, 1, 1, 1},
            {procCamL1, 128, 1, 1, 1},
            {procAudL1, 64, 4410, 4410, 22050},
        };
        for (int i = 0; i < 6; ++i) {
            const ProcessInfo& slot = engine.recorder.slot(i);
            const Row& row = rows[i];
            EXPECT_EQ(slot.process, row.process) << i;
            EXPECT_EQ(slot.eventMask, row.mask) << i;
            EXPECT_EQ(slot.window, row.window) << i;
            EXPECT_EQ(slot.hop, row.hop) << i;
            EXPECT_EQ(slot.rate, row.rate) << i;
            // The buffer holds exactly one window; the bit-for-bit activity test relies on this
            // when it takes the capacity as the sample count.
            EXPECT_EQ(slot.buffer.capacity(), row.window) << i;
        }
    }
}

TEST_F(MotionProcessing, FrontEndEmitsMovingAveragesOverTheLastLSamples) {
    EventCapture averages;
    engine_testing::bindCapture(engine.recorder, 0, ER_EVENT_ACCELERATION, averages);
    resetAccelerometer(engine, 3, 0.02);
    // Values whose sums are exact, so that only the averaging is checked.
    const double xs[] = {0.25, 0.5, 0.75, 1.25, -0.375};
    for (double x : xs)
        processData(engine, x, 1.0, -0.1);
    ASSERT_EQ(averages.events.size(), 5u);
    // The expected value is the sum times the reciprocal, not the sum divided by 3, since the two
    // can differ in the last bit and the comparison is exact.
    const double third = 1.0 / 3.0;
    // Sums over the last three samples, with samples not yet seen counting as 0: the first event
    // is 0.25 / 3, and the fourth has dropped 0.25 to give 0.5 + 0.75 + 1.25 = 2.5.
    const double sums[] = {0.25, 0.75, 1.5, 2.5, 1.625};
    for (std::size_t i = 0; i < 5; ++i) {
        double event[3];
        std::memcpy(event, averages.events[i].bytes.data(), sizeof event);
        EXPECT_EQ(event[0], sums[i] * third) << i;
    }
    EXPECT_EQ(engine.processing.THRESHOLD_2_NO_MOTION, 0.02);
}

TEST_F(MotionProcessing, AveragingLengthBelowOneIsOneAndGivesTheRawSample) {
    for (int length : {1, 0, -4}) {
        EventCapture averages;
        engine_testing::bindCapture(engine.recorder, 0, ER_EVENT_ACCELERATION, averages);
        resetAccelerometer(engine, length, 0.02);
        // This first sample must leave no trace in the second event. A longer average, or a
        // rounding remainder from adding and removing it, would keep 0.1 from coming back exactly.
        processData(engine, 0.125, -0.7, 0.3);
        processData(engine, 0.1, 0.2, 0.3);
        double event[3];
        std::memcpy(event, averages.events.back().bytes.data(), sizeof event);
        EXPECT_EQ(event[0], 0.1) << length;
        EXPECT_EQ(event[1], 0.2) << length;
        EXPECT_EQ(event[2], 0.3) << length;
        EXPECT_EQ(engine.processing.sampleRings[0].capacity(), 1);
    }
}

TEST_F(MotionProcessing, ActivityMatchesThePlainRuleBitForBit) {
    configureRecording();
    std::mt19937 random(7);
    std::normal_distribution<double> jitter(0.0, 0.03);
    std::bernoulli_distribution spike(0.01);
    double x = 0.01, y = -0.02, z = 0.99;
    int runs = 0;
    // The first run needs 1024 samples and each further one 100 more, so 2000 samples add 20 runs,
    // and the last 37 are too few for another.
    for (int sample = 0; sample < 1024 + 100 * 20 + 37; ++sample) {
        x += jitter(random);
        y += jitter(random);
        z = 0.99 + jitter(random) + (spike(random) ? 0.5 : 0.0);
        // Clearing before each sample ties an activity value to the sample that caused it, while
        // slot 0 still holds the window it was computed from.
        capture.events.clear();
        offerAcceleration(x, y, z);
        std::vector<double> activity = capture.values(ER_EVENT_ACTIVITY);
        if (activity.empty())
            continue;
        ++runs;
        const ProcessInfo& slot = engine.recorder.slot(0);
        double expected = referenceActivity(slot.buffer.elementsAs<double>(), slot.buffer.capacity());
        // Comparing whole vectors also checks that a run emits exactly one activity value.
        EXPECT_EQ(activity, std::vector<double>{expected}) << "run " << runs;
    }
    EXPECT_EQ(runs, 21);
}

TEST_F(MotionProcessing, SpikeSurvivesTheSmoothingInSinglePrecision) {
    // Spikes in the middle and at both ends of the buffer, each alone on a still device.
    for (int at : {500, 0, 1023}) {
        capture.events.clear();
        // Configuring again empties the window, so the 1024 samples below give one activity value
        // and the spike lands at the chosen index.
        configureRecording();
        for (int i = 0; i < 1024; ++i)
            offerAcceleration(i == at ? 0.3 : 0.0, 0.0, 1.0);
        std::vector<double> activity = capture.values(ER_EVENT_ACTIVITY);
        ASSERT_EQ(activity.size(), 1u);
        // The y and z axes are constant and add a range of 0. The spike survives as a float, so
        // the expected value is 0.3 rounded to single precision, which is not the double 0.3.
        EXPECT_EQ(activity[0], double(0.3f)) << at;
    }
    // A step of 0.08 or less is smoothed away, not kept.
    capture.events.clear();
    configureRecording();
    for (int i = 0; i < 1024; ++i)
        offerAcceleration(i == 500 ? 0.05 : 0.0, 0.0, 1.0);
    // The neighbours' mean is 0.05 away from the spike, within the 0.08 limit, so the range
    // shrinks to about 0.0026.
    EXPECT_LT(capture.values(ER_EVENT_ACTIVITY)[0], 0.05);
}

TEST_F(MotionProcessing, StillDeviceGivesNoActivityAndLevelsFromTheFifthValue) {
    configureRecording();
    resetAccelerometer(engine, 1, 0.02);
    // Activity comes at samples 1024, 1124 and so on to 1524, six values in all. With equal
    // samples any rounding in the smoothing is the same at every index, so the range is exactly 0.
    for (int i = 0; i < 1024 + 100 * 5; ++i)
        processData(engine, 0.01, -0.02, 0.98);
    EXPECT_EQ(capture.values(ER_EVENT_ACTIVITY), std::vector<double>(6, 0.0));
    // The first four activity values give no level; the fifth and sixth give 0.0.
    EXPECT_EQ(capture.values(ER_EVENT_MOTION_LEVEL), std::vector<double>(2, 0.0));
}

TEST_F(MotionProcessing, LevelsFollowTheThresholdAndOne) {
    configureRecording();
    resetAccelerometer(engine, 1, 0.05);
    // Uses up the four activity values that give no level, so that each case below yields one.
    for (int i = 0; i < 4; ++i)
        offerActivity(5.0);
    EXPECT_TRUE(capture.values(ER_EVENT_MOTION_LEVEL).empty());
    // Both limits belong to the higher level: 0.05, the threshold set above, already gives 1, and
    // 1.0 already gives 2.
    const std::pair<double, double> cases[] = {{0.0, 0.0},   {0.049, 0.0}, {0.05, 1.0}, {0.5, 1.0},
                                               {0.999, 1.0}, {1.0, 2.0},   {7.0, 2.0}};
    for (auto [activity, level] : cases) {
        capture.events.clear();
        offerActivity(activity);
        EXPECT_EQ(capture.values(ER_EVENT_MOTION_LEVEL), std::vector<double>{level}) << activity;
    }
}

TEST_F(MotionProcessing, SleepPhaseIsTheLargestOfTheLastSixLevels) {
    configureRecording();
    resetAccelerometer(engine, 1, 0.05);
    auto offerLevel = [&](double level) { engine.recorder.addEvent(ER_EVENT_MOTION_LEVEL, &level, 8); };
    for (int i = 0; i < 5; ++i)
        offerLevel(0.0);
    EXPECT_TRUE(capture.values(ER_EVENT_RECENT_MOTION).empty()) << "runs from the sixth level on";
    offerLevel(2.0);
    EXPECT_EQ(engine.sleepPhase.load(), 2);
    // The window is now 2, 1, 1, 1, 1, 1; the next level pushes the 2 out.
    for (int i = 0; i < 5; ++i)
        offerLevel(1.0);
    EXPECT_EQ(engine.sleepPhase.load(), 2) << "the 2.0 is still among the last six";
    offerLevel(0.0);
    EXPECT_EQ(engine.sleepPhase.load(), 1);
    for (int i = 0; i < 5; ++i)
        offerLevel(0.0);
    EXPECT_EQ(engine.sleepPhase.load(), 0);
    // The recent motion event is 1 for any phase above 0, not the phase itself: six runs with
    // phase 2 and five with phase 1 give eleven ones, and the last run, with six zeros, gives 0.
    EXPECT_EQ(capture.values(ER_EVENT_RECENT_MOTION),
              (std::vector<double>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
}

TEST_F(MotionProcessing, InitProcFunctionsRestartsTheLevelCountAndPhase) {
    configureRecording();
    resetAccelerometer(engine, 1, 0.05);
    // Five values take the count past the four silent ones, so the silence checked at the end can
    // only come from a restart.
    for (int i = 0; i < 5; ++i)
        offerActivity(2.0);
    engine.sleepPhase.store(2);
    initProcFunctions(engine);
    EXPECT_EQ(engine.sleepPhase.load(), 0);
    capture.events.clear();
    for (int i = 0; i < 4; ++i)
        offerActivity(2.0);
    EXPECT_TRUE(capture.values(ER_EVENT_MOTION_LEVEL).empty());
}

// Calibration: the notify slot posts every activity value, twice a second once one second
// of samples is in.
TEST_F(MotionProcessing, NotifySlotPostsEventRecorderWithMaskAndData) {
    EventRecorder& recorder = engine.recorder;
    configureProcessingSlots(recorder, true);
    // The slot starts with mask 0, and the next call chooses its events. With window and hop 0 the
    // callback gets every event by itself, hence one posting per sample below.
    recorder.configProcess(7, processSystemCallback, nullptr, 0, 0, 0, 0);
    recorder.changeProcessEventMask(7, ER_EVENT_ACTIVITY | ER_EVENT_ACCELERATION);
    initProcFunctions(engine);
    resetAccelerometer(engine, 1, 0.02);

    std::vector<foundation::Notification> posted;
    foundation::Observation observation = foundation::NotificationCenter::defaultCenter().addObserver(
        "EventRecorder", nullptr, [&](const foundation::Notification& note) { posted.push_back(note); });
    for (int i = 0; i < 200; ++i)
        processData(engine, i == 120 ? 0.5 : 0.0, 0.0, 1.0);

    std::vector<double> activities;
    int accelerations = 0;
    for (const auto& note : posted) {
        const foundation::Data* data = note.userInfo["Data"].data();
        ASSERT_NE(data, nullptr);
        // A missing mask becomes -1, which matches neither event and fails the assertion below.
        std::int64_t mask = note.userInfo["Mask"].integer().value_or(-1);
        if (mask == ER_EVENT_ACCELERATION) {
            EXPECT_EQ(data->size(), 24u);
            ++accelerations;
            continue;
        }
        ASSERT_EQ(mask, ER_EVENT_ACTIVITY);
        ASSERT_EQ(data->size(), 8u);
        double activity;
        std::memcpy(&activity, data->data(), 8);
        activities.push_back(activity);
    }
    EXPECT_EQ(accelerations, 200);
    // The windows end at samples 100, 150 and 200. The spike at index 120 is past the first and
    // inside the other two.
    EXPECT_EQ(activities, (std::vector<double>{0.0, double(0.5f), double(0.5f)}));
}

TEST_F(MotionProcessing, CameraChangeIsTheDifferenceOfMeanBrightness) {
    // The size is set without naming an engine, so it outlasts this test and has to be put back
    // before the end.
    configEvent(ER_EVENT_CAMERA_FRAME, 8); // frames of two BGRA pixels
    configureProcessingSlots(engine.recorder, false);
    engine_testing::bindCapture(engine.recorder, 7, ER_EVENT_CAMERA_CHANGE, capture);
    // Pixel brightness (B + G + R) / 3 in whole units: 60 and 1, a mean of 30.5.
    const std::uint8_t bright[8] = {30, 60, 90, 255, 1, 1, 2, 0};
    const std::uint8_t dark[8] = {};
    engine.recorder.addEvent(ER_EVENT_CAMERA_FRAME, bright, 8);
    engine.recorder.addEvent(ER_EVENT_CAMERA_FRAME, bright, 8);
    engine.recorder.addEvent(ER_EVENT_CAMERA_FRAME, dark, 8);
    configEvent(ER_EVENT_CAMERA_FRAME, 25600);
    // The first frame is compared with a mean of 0, and the change has no sign: going from 30.5 to
    // dark gives 30.5 again. The fourth byte of a pixel does not count.
    EXPECT_EQ(capture.values(ER_EVENT_CAMERA_CHANGE), (std::vector<double>{30.5, 0.0, 30.5}));
}
