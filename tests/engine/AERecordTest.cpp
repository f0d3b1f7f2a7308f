/*
 * Drives an AERecord through a fake microphone and checks what reaches its callback and how often
 * the device is started and stopped. The recorder owns the fake while the test keeps a reference
 * to it, to refuse starts, feed samples and read the counters. Samples go from hear() through the
 * recorder to collect(), which notes block sizes in a vector shared by the whole file.
 */
#include "engine/AERecord.h"
#include "platform/foundation/Log.h"
#include "platform/media/Microphone.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A microphone the test drives: it can refuse to start, and hands blocks on when told.
class FakeMicrophone : public media::Microphone {
public:
    std::string_view name() const override { return "fake"; }
    foundation::Result<void> start() override {
        // Counted before the refusal, so failed attempts show up in the tests too.
        ++starts;
        if (refuse)
            return foundation::Error("no capture device");
        running = true;
        return {};
    }
    bool stop() override {
        bool was = running;
        running = false;
        ++stops;
        return was;
    }
    bool isRunning() const override { return running; }
    void hear(const std::vector<std::int16_t>& samples) { deliver(samples.data(), samples.size()); }

    bool refuse = false;
    bool running = false;
    int starts = 0;
    int stops = 0;
};

// Global because collect() is a plain function without captures; a test has to clear it before
// counting.
std::vector<int> blocks;

void collect(const std::int16_t*, std::int32_t frames, void* userData) {
    blocks.push_back(frames);
    ++*static_cast<int*>(userData);
}

} // namespace

TEST(AERecord, HandsTheFramesThatExistToTheCallbackInBlocksOfAtMost512) {
    auto owned = std::make_unique<FakeMicrophone>();
    // Taken before the move: the pointer changes hands, but the object stays at its address.
    FakeMicrophone& microphone = *owned;
    orvelle::AERecord recorder(std::move(owned));
    int calls = 0;
    recorder.setCallback(collect, &calls);
    blocks.clear();
    microphone.hear(std::vector<std::int16_t>(100));
    EXPECT_TRUE(blocks.empty()) << "nothing while stopped";

    EXPECT_TRUE(recorder.start());
    EXPECT_TRUE(recorder.start());
    EXPECT_EQ(microphone.starts, 1);
    for (std::size_t frames : {1024u, 700u, 5u})
        microphone.hear(std::vector<std::int16_t>(frames));
    // 1024 gives 512 + 512, 700 gives 512 + 188, and 5 stays 5: a remainder goes out at once and
    // is not topped up from the next delivery.
    EXPECT_EQ(blocks, (std::vector<int>{512, 512, 512, 188, 5}));
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(recorder.framesRendered(), 1729);

    EXPECT_TRUE(recorder.stop());
    EXPECT_FALSE(recorder.stop());
    // The second stop() did not reach the microphone.
    EXPECT_EQ(microphone.stops, 1);
    EXPECT_FALSE(recorder.isRunning());
}

TEST(AERecord, AFailedStartIsPrintedAndStillCountsAsRunningUntilStopped) {
    auto owned = std::make_unique<FakeMicrophone>();
    FakeMicrophone& microphone = *owned;
    orvelle::AERecord recorder(std::move(owned));
    microphone.refuse = true;
    std::vector<std::string> lines;
    foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });

    EXPECT_TRUE(recorder.start());
    EXPECT_TRUE(recorder.isRunning());
    EXPECT_EQ(lines,
              std::vector<std::string>{"Error: couldn't open the remote I/O unit (no capture device)"});
    EXPECT_TRUE(recorder.start()) << "no second set-up until stopped";
    EXPECT_EQ(microphone.starts, 1);

    microphone.refuse = false;
    // Stopping ends the running state left by the failed start, so the next start() tries the
    // device again.
    EXPECT_TRUE(recorder.stop());
    EXPECT_TRUE(recorder.start());
    EXPECT_EQ(microphone.starts, 2);
    EXPECT_TRUE(microphone.running);
}
