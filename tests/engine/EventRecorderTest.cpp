/*
 * Checks how the recorder hands events to its slots, and the table that gives each event kind its
 * size. A slot bound to a single event bit gathers elements in a window: its function runs once
 * the counter reaches the window, and the counter then drops by the hop. A slot bound to several
 * bits is a listener that gets each matching event alone, at once. The tests bind recordCall, or
 * emitActivity where nesting matters, and compare the CallLog it fills with counters worked out by
 * hand.
 */
#include "engine/EventRecorder.h"
#include "engine/EREvents.h"
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace orvelle;

namespace {

// What a processing function saw on one call.
struct Call {
    int slot;
    std::int32_t eventBit;
    // The count as the function sees it, before the hop is taken off.
    std::int32_t counter;
    std::int32_t elementSize;
    std::int32_t capacity;
    // Stays 0 when the elements are smaller than a double, as audio samples are.
    double firstValue;
};

// Reaches the processing functions through the slot's userData, so it has to outlive the events
// sent to that slot.
struct CallLog {
    EventRecorder* recorder = nullptr;
    std::vector<Call> calls;
};

// A processing function is handed its slot but not the number, so the number is found by comparing
// addresses; -1 means the slot is not one of this recorder's.
int slotIndex(EventRecorder& recorder, ProcessInfo& slot) {
    for (int i = 0; i < EventRecorder::SlotCount; ++i)
        if (&recorder.slot(i) == &slot)
            return i;
    return -1;
}

void recordCall(EventRecorder& recorder, ProcessInfo& slot, std::int32_t eventBit) {
    auto& log = *static_cast<CallLog*>(slot.userData);
    double first = 0;
    // Without this check a 2-byte or 3-byte element would be read past its end.
    if (slot.buffer.elementSize() >= 8)
        std::memcpy(&first, slot.buffer.data(), 8);
    log.calls.push_back({slotIndex(recorder, slot), eventBit, slot.counter, slot.buffer.elementSize(),
                         slot.buffer.capacity(), first});
}

// Emits one activity event of 7.0 from inside its own call.
void emitActivity(EventRecorder& recorder, ProcessInfo& slot, std::int32_t eventBit) {
    // Logged before emitting, so that the outer call stands ahead of the calls it causes.
    recordCall(recorder, slot, eventBit);
    double activity = 7.0;
    recorder.addEvent(ER_EVENT_ACTIVITY, &activity, 8);
}

// The lines are declared before the capture that writes to them, so they are still there for as
// long as it is.
std::vector<std::string> captureLog(const std::function<void()>& body) {
    std::vector<std::string> lines;
    foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
    body();
    return lines;
}

} // namespace

TEST(EREvents, RowsAreFoundOnlyForSingleBits) {
    const std::pair<std::int32_t, std::int32_t> found[] = {{1, 8},  {2, 8},   {4, 8},  {8, 8},
                                                           {16, 8}, {32, 24}, {64, 2}, {128, 25600}};
    for (auto [mask, size] : found) {
        const EventInfo* info = getEventInfoForMask(mask);
        ASSERT_NE(info, nullptr) << mask;
        EXPECT_EQ(info->mask, mask);
        EXPECT_EQ(info->size, size) << mask;
    }
    // Covers no bit, several known bits (3, 0x0C, 0x60), a single bit that has no row (256) and
    // all bits set.
    for (std::int32_t mask : {0, 3, 0x0C, 256, -1, 0x60})
        EXPECT_EQ(getEventInfoForMask(mask), nullptr) << mask;
}

TEST(EREvents, ConfigEventChangesOneRow) {
    configEvent(ER_EVENT_CAMERA_FRAME, 4096);
    EXPECT_EQ(getEventInfoForMask(128)->size, 4096);
    // The table is shared by all tests in the program, so the size is put back; the row test above
    // expects 25600 whatever the order of the tests.
    configEvent(ER_EVENT_CAMERA_FRAME, 25600);
    EXPECT_EQ(getEventInfoForMask(128)->size, 25600);
}

TEST(EventRecorder, NewRecorderHasEverySlotOff) {
    EventRecorder recorder;
    for (int i = 0; i < EventRecorder::SlotCount; ++i) {
        EXPECT_EQ(recorder.slot(i).process, nullptr);
        EXPECT_EQ(recorder.slot(i).buffer.capacity(), 0);
    }
    // With every slot off the event has nowhere to go; the check is that offering it does no harm.
    double value = 1;
    recorder.addEvent(ER_EVENT_ACTIVITY, &value, 8);
}

// The last three arguments are rate, window and hop. One slot is set up three times, and the
// reference to it shows each configuration replacing the one before.
TEST(EventRecorder, ConfigProcessSizesSingleAndMultiBitSlots) {
    EventRecorder recorder;
    CallLog log;
    recorder.configProcess(0, recordCall, &log, ER_EVENT_ACCELERATION, 100, 1024, 100);
    const ProcessInfo& single = recorder.slot(0);
    // The slot points at the table's own row, so the addresses are compared, not the contents.
    EXPECT_EQ(single.eventInfo, getEventInfoForMask(32));
    EXPECT_EQ(single.window, 1024);
    EXPECT_EQ(single.hop, 100);
    EXPECT_EQ(single.rate, 100);
    EXPECT_EQ(single.buffer.elementSize(), 24);
    EXPECT_EQ(single.buffer.capacity(), 1024);

    // A multi-bit configuration keeps the old window and hop and takes one 8-byte element.
    recorder.configProcess(0, recordCall, &log, 0x0E, 1, 1, 1);
    EXPECT_EQ(single.eventInfo, nullptr);
    EXPECT_EQ(single.window, 1024);
    EXPECT_EQ(single.hop, 100);
    EXPECT_EQ(single.rate, 1);
    EXPECT_EQ(single.buffer.elementSize(), 8);
    EXPECT_EQ(single.buffer.capacity(), 1);

    // A null function with an empty mask turns the slot off again.
    recorder.configProcess(0, nullptr, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(single.process, nullptr);
    EXPECT_EQ(single.eventMask, 0);
}

// A window that is not a multiple of the block size must lose no samples: what is left after the
// hop counts towards the next run.
TEST(EventRecorder, MicrophoneBlocksRunTheNoiseSlotOnceTheWindowIsFull) {
    EventRecorder recorder;
    CallLog log;
    recorder.configProcess(5, recordCall, &log, ER_EVENT_AUDIO, 22050, 4410, 4410);
    std::vector<std::int16_t> block(512, 3);
    std::vector<std::int32_t> countersAfter;
    for (int i = 0; i < 18; ++i) {
        // The size is in bytes: 512 samples of 2 bytes.
        recorder.addEvent(ER_EVENT_AUDIO, block.data(), 1024);
        countersAfter.push_back(recorder.slot(5).counter);
    }
    // 9 blocks bring 4608 samples: the function runs once, seeing counter 4608, and leaves 198.
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0].counter, 4608);
    EXPECT_EQ(log.calls[0].eventBit, ER_EVENT_AUDIO);
    // Eight blocks make 4096 samples, still short of the 4410 needed.
    EXPECT_EQ(countersAfter[7], 4096);
    EXPECT_EQ(countersAfter[8], 198);
    // The 198 left over plus nine more blocks make 4806, and after the hop 396 remain.
    EXPECT_EQ(log.calls[1].counter, 198 + 9 * 512);
    EXPECT_EQ(countersAfter[17], 198 + 9 * 512 - 4410);
}

// One offer gives at most one run per slot, even when it holds three whole windows. The other two,
// 8820 samples, stay in the counter.
TEST(EventRecorder, HugeOfferRunsTheFunctionOnlyOnce) {
    EventRecorder recorder;
    CallLog log;
    recorder.configProcess(5, recordCall, &log, ER_EVENT_AUDIO, 22050, 4410, 4410);
    std::vector<std::int16_t> samples(3 * 4410);
    recorder.addEvent(ER_EVENT_AUDIO, samples.data(), std::int32_t(samples.size() * 2));
    EXPECT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(recorder.slot(5).counter, 2 * 4410);
}

// Audio events are 2 bytes, so 3 bytes are no whole number of them. The windowed slot has to stay
// untouched, in its counter, its position and its contents, while the listener takes any size.
TEST(EventRecorder, DataThatIsNotWholeEventsIsSkippedWithALine) {
    EventRecorder recorder;
    CallLog log;
    recorder.configProcess(5, recordCall, &log, ER_EVENT_AUDIO, 22050, 2, 2);
    recorder.configProcess(7, recordCall, &log, 0x40 | 0x02, 0, 0, 0);
    std::uint8_t bytes[3] = {1, 2, 3};
    auto lines = captureLog([&] { recorder.addEvent(ER_EVENT_AUDIO, bytes, 3); });
    EXPECT_EQ(lines, std::vector<std::string>{"Error: Invalid event data. Skipping."});
    EXPECT_EQ(recorder.slot(5).counter, 0);
    EXPECT_EQ(recorder.slot(5).buffer.position(), 0);
    EXPECT_EQ(recorder.slot(5).buffer.elementsAs<std::int16_t>()[0], 0);
    // The multi-bit slot after it still gets the data, as one 3-byte element.
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].slot, 7);
    EXPECT_EQ(log.calls[0].elementSize, 3);
}

// The mask 0x0C holds activity (4) and motion level (8), so the noise event in between is passed
// over. Changing it to 0x2C adds acceleration (32).
TEST(EventRecorder, MultiBitSlotGetsEachEventAloneWithItsBit) {
    EventRecorder recorder;
    CallLog log;
    recorder.configProcess(8, recordCall, &log, 0x0C, 1, 1, 1);
    double activity = 0.25, level = 2.0, noise = 5.0;
    double acceleration[3] = {0.5, 0.1, 0.2};
    recorder.addEvent(ER_EVENT_ACTIVITY, &activity, 8);
    recorder.addEvent(ER_EVENT_NOISE_LEVEL, &noise, 8);
    recorder.addEvent(ER_EVENT_MOTION_LEVEL, &level, 8);
    recorder.configProcess(8, recordCall, &log, 0x2C, 1, 1, 1);
    recorder.addEvent(ER_EVENT_ACCELERATION, acceleration, 24);
    recorder.addEvent(ER_EVENT_ACTIVITY, &activity, 8);
    ASSERT_EQ(log.calls.size(), 4u);
    EXPECT_EQ(log.calls[0].eventBit, 4);
    EXPECT_EQ(log.calls[0].firstValue, 0.25);
    EXPECT_EQ(log.calls[1].eventBit, 8);
    EXPECT_EQ(log.calls[1].firstValue, 2.0);
    EXPECT_EQ(log.calls[2].eventBit, 32);
    // The listener's buffer takes the size of each event: 24 bytes for three doubles, then 8 again
    // for the next activity.
    EXPECT_EQ(log.calls[2].elementSize, 24);
    EXPECT_EQ(log.calls[2].firstValue, 0.5);
    EXPECT_EQ(log.calls[3].elementSize, 8);
    for (const Call& call : log.calls)
        EXPECT_EQ(call.capacity, 1);
}

// One sample short of the window nothing runs. The 1024th runs the function, and the hop of 100
// leaves 924, so the next run is due after another 100 samples.
TEST(EventRecorder, SampleThatCompletesTheMotionWindowRunsAndHops) {
    EventRecorder recorder;
    CallLog log;
    recorder.configProcess(0, recordCall, &log, ER_EVENT_ACCELERATION, 100, 1024, 100);
    double sample[3] = {0, 0, 1};
    for (int i = 0; i < 1023; ++i)
        recorder.addEvent(ER_EVENT_ACCELERATION, sample, 24);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(recorder.slot(0).counter, 1023);
    recorder.addEvent(ER_EVENT_ACCELERATION, sample, 24);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(recorder.slot(0).counter, 924);
}

// An event emitted by a function passes all nine slots before the outer offer reaches the
// next slot.
TEST(EventRecorder, EmittedEventsAreDispatchedDepthFirst) {
    // Slot 1 emits an activity event while the acceleration is still on its way to slots 4 and 7.
    // Slots 2 and 7 therefore see the activity first, and slot 7, which listens for both kinds
    // (0x24), is called twice.
    EventRecorder recorder;
    CallLog log;
    recorder.configProcess(1, emitActivity, &log, ER_EVENT_ACCELERATION, 0, 1, 1);
    recorder.configProcess(2, recordCall, &log, ER_EVENT_ACTIVITY, 0, 1, 1);
    recorder.configProcess(4, recordCall, &log, ER_EVENT_ACCELERATION, 0, 1, 1);
    recorder.configProcess(7, recordCall, &log, 0x24, 0, 0, 0);
    double sample[3] = {1, 2, 3};
    recorder.addEvent(ER_EVENT_ACCELERATION, sample, 24);

    std::vector<std::pair<int, std::int32_t>> order;
    for (const Call& call : log.calls)
        order.emplace_back(call.slot, call.eventBit);
    EXPECT_EQ(order, (std::vector<std::pair<int, std::int32_t>>{{1, 32}, {2, 4}, {7, 4}, {4, 32}, {7, 32}}));
}

// Three values in a window of six leave the slot half full without running its function, so there
// is a counter, a position and data for the reset to clear.
TEST(EventRecorder, ResetClearsBuffersAndCountersButKeepsConfiguration) {
    EventRecorder recorder;
    CallLog log;
    recorder.configProcess(2, recordCall, &log, ER_EVENT_MOTION_LEVEL, 1, 6, 1);
    double level = 2.0;
    for (int i = 0; i < 3; ++i)
        recorder.addEvent(ER_EVENT_MOTION_LEVEL, &level, 8);
    recorder.reset();
    const ProcessInfo& slot = recorder.slot(2);
    EXPECT_EQ(slot.counter, 0);
    EXPECT_EQ(slot.buffer.position(), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(slot.buffer.elementsAs<double>()[i], 0.0);
    EXPECT_EQ(slot.window, 6);
    EXPECT_EQ(slot.process, &recordCall);
}

// configProcess with a single bit would make a windowed slot. Starting from an empty mask and
// changing it afterwards leaves eventInfo null, so the slot stays a listener and each of the two
// events calls the function at once.
TEST(EventRecorder, ChangeProcessEventMaskKeepsTheSlotMultiBit) {
    EventRecorder recorder;
    CallLog log;
    recorder.configProcess(7, recordCall, &log, 0, 0, 0, 0);
    recorder.changeProcessEventMask(7, ER_EVENT_ACTIVITY);
    EXPECT_EQ(recorder.slot(7).eventInfo, nullptr);
    double activity = 0.5;
    recorder.addEvent(ER_EVENT_ACTIVITY, &activity, 8);
    recorder.addEvent(ER_EVENT_ACTIVITY, &activity, 8);
    EXPECT_EQ(log.calls.size(), 2u);
}
