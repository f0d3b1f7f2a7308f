/*
 * Feeds microphone backends known input and compares what reaches the block handler, in block
 * sizes and in sample values. The SDL backend is tested by calling captured() directly and again
 * end to end through SDL's disk driver. The file backend is driven in three ways: by a timer on a
 * run loop, by a thread of its own, and by hand through deliverDue(), with simulated time deciding
 * how many frames are due. Each Heard collector is attached before start(), so it sees the stream
 * from its first sample.
 */
#include "platform/media/Microphone.h"
#include "platform/media/FileMicrophone.h"
#include "platform/media/SdlMicrophone.h"

#include "platform/foundation/RunLoop.h"

#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

using media::Microphone;
using namespace media_testing;

namespace {

// Collects what a microphone delivers, from whichever thread it delivers on.
struct Heard {
    // Guards blocks and samples, which a delivering thread may append to while the test thread
    // waits. A mutex member also makes Heard neither copyable nor movable, which suits handler(),
    // whose lambda keeps this.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> blocks;
    std::vector<std::int16_t> samples;

    // The returned handler refers to this object, so Heard must still exist for each block
    // delivered. It records the block's length and copies its samples under the lock, then wakes
    // waitForSamples().
    Microphone::BlockHandler handler() {
        return [this](const std::int16_t* block, int frames) {
            std::lock_guard lock(mutex);
            blocks.push_back(frames);
            samples.insert(samples.end(), block, block + frames);
            changed.notify_all();
        };
    }
    // Waits (real time, as a safety net) until at least `count` samples arrived.
    bool waitForSamples(std::size_t count) {
        std::unique_lock lock(mutex);
        // The predicate is tested before the first wait and after each wake-up, so samples that
        // came early and spurious wake-ups are both handled. After 30 s the result is whatever the
        // predicate says then, normally false.
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return samples.size() >= count; });
    }
};

// 16-bit mono at 22050 Hz whose sample n is (n % 2000) - 1000.
std::filesystem::path writeCountingFile(const std::filesystem::path& folder, std::size_t frames) {
    auto path = folder / "room.wav";
    std::vector<std::int16_t> samples(frames);
    for (std::size_t index = 0; index < frames; ++index)
        samples[index] = std::int16_t(int(index % 2000) - 1000);
    // When writing, libsndfile takes the rate, channel count and format from this struct, so they
    // must be set before sf_open.
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr);
    sf_writef_short(file, samples.data(), sf_count_t(frames));
    sf_close(file);
    return path;
}

// The expected sample at an index: 0 gives -1000, 1000 gives 0, 1999 gives 999 and 2000 starts
// again at -1000. Since 2000 is no multiple of 512, a lost or repeated block shifts the values and
// shows up in the comparison.
std::int16_t counting(std::size_t index) {
    // The remainder becomes an int before 1000 is taken off; in size_t the small values would wrap
    // round instead of going negative.
    return std::int16_t(int(index % 2000) - 1000);
}

} // namespace

TEST(MicrophoneTest, CapturedFramesAreHandedOnInBlocksOfAtMost512) {
    struct Case {
        int frames;
        std::vector<int> blocks;
    };
    // 700 frames split into 512 and 188, so a short remainder is handed on at once and not held
    // back. Exactly 512 gives one block, with no empty one after it.
    for (const Case& test : {Case{1024, {512, 512}}, Case{700, {512, 188}}, Case{5, {5}}, Case{512, {512}}}) {
        media::SdlMicrophone microphone;
        Heard heard;
        microphone.setBlockHandler(heard.handler());
        std::vector<std::int16_t> samples(std::size_t(test.frames));
        for (std::size_t index = 0; index < samples.size(); ++index)
            samples[index] = counting(index);
        // captured() takes raw bytes and a byte count, hence two per 16-bit frame. It delivers
        // here although start() was not called.
        microphone.captured(reinterpret_cast<const std::uint8_t*>(samples.data()), test.frames * 2);
        EXPECT_EQ(heard.blocks, test.blocks) << test.frames;
        EXPECT_EQ(heard.samples, samples);
    }
}

TEST(MicrophoneTest, SdlCapturesFromTheDiskDriversInputFile) {
    testing_support::TemporaryDirectory folder;
    std::vector<std::int16_t> recorded(5000);
    for (std::size_t index = 0; index < recorded.size(); ++index)
        recorded[index] = counting(index);
    auto input = folder.path() / "in.raw";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before SDL opens it.
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(recorded.data()), std::streamsize(recorded.size() * 2));
    testing_support::ScopedEnvironment environment;
    // These variables must be set before SDL opens its audio device. The short delay cuts the disk
    // driver's wait between buffers, so the samples need not take their real duration.
    environment.set("SDL_AUDIODRIVER", "disk")
        .set("SDL_DISKAUDIOFILEIN", input.string())
        .set("SDL_DISKAUDIODELAY", "1");

    auto microphone = media::makeMicrophone("sdl", {});
    ASSERT_TRUE(microphone);
    Heard heard;
    (*microphone)->setBlockHandler(heard.handler());
    auto started = (*microphone)->start();
    ASSERT_TRUE(started) << started.error().message();
    EXPECT_TRUE((*microphone)->isRunning());
    EXPECT_TRUE((*microphone)->start()); // already running
    // 8000 is more than the 5000 samples in the file, so the wait ends only once at least 3000
    // samples of silence have followed them.
    ASSERT_TRUE(heard.waitForSamples(8000));
    EXPECT_TRUE((*microphone)->stop());
    // stop() returns true only when it ended a running capture, so a second call gives false.
    EXPECT_FALSE((*microphone)->stop());

    std::lock_guard lock(heard.mutex);
    for (int frames : heard.blocks)
        EXPECT_LE(frames, 512);
    // The file, then silence once it ran out.
    for (std::size_t index = 0; index < 8000; ++index)
        ASSERT_EQ(heard.samples[index], index < recorded.size() ? recorded[index] : 0) << index;
}

TEST(MicrophoneTest, FileDeliversWholeBlocksAsTheSimulatedClockMovesThenSilence) {
    // Declared first, so that simulated time is in place before the microphone is made and is
    // destroyed after it.
    testing_support::SimulatedTime time;
    testing_support::TemporaryDirectory folder;
    auto path = writeCountingFile(folder.path(), 33075); // 1.5 s
    // The microphone's timer runs on this thread's loop, so that running the loop for a while
    // delivers what that while brings.
    auto& loop = foundation::RunLoop::current();
    auto microphone =
        media::makeMicrophone("file", {.file = path, .loop = foundation::RunLoop::currentShared()});
    ASSERT_TRUE(microphone);
    Heard heard;
    (*microphone)->setBlockHandler(heard.handler());
    ASSERT_TRUE((*microphone)->start());

    loop.runFor(1.0);
    EXPECT_EQ(heard.samples.size(), 43u * 512); // 22050 frames are due: 43 whole blocks
    for (int frames : heard.blocks)
        EXPECT_EQ(frames, 512);
    // After 2 s 44100 frames are due, which hold 86 whole blocks (44032 frames). The file's 33075
    // frames end 307 frames into the 65th block, so that block must carry on with zeros and not be
    // cut short.
    loop.runFor(1.0);
    ASSERT_EQ(heard.samples.size(), 86u * 512); // the carried frames make a block
    for (std::size_t index = 0; index < heard.samples.size(); ++index)
        ASSERT_EQ(heard.samples[index], index < 33075 ? counting(index) : 0) << index;
    EXPECT_TRUE((*microphone)->stop());
    EXPECT_FALSE((*microphone)->stop());
    // Time goes on after stop(), but the count must stay where it was.
    loop.runFor(1.0);
    EXPECT_EQ(heard.samples.size(), 86u * 512);
}

TEST(MicrophoneTest, FileOnAThreadOfItsOwnDeliversOnThatThread) {
    testing_support::SimulatedTime time;
    testing_support::TemporaryDirectory folder;
    auto path = writeCountingFile(folder.path(), 22050);
    auto microphone = media::makeMicrophone("file", {.file = path, .loop = nullptr});
    ASSERT_TRUE(microphone);
    Heard heard;
    // Written on the microphone's thread and read here without a lock. That works because it is
    // read only after stop() has waited for that thread; the same holds for heard.samples.
    std::thread::id deliveredOn;
    auto collect = heard.handler();
    (*microphone)->setBlockHandler([&](const std::int16_t* samples, int frames) {
        deliveredOn = std::this_thread::get_id();
        collect(samples, frames);
    });
    ASSERT_TRUE((*microphone)->start());
    time.clock().advance(0.5);
    // Stopping waits for the microphone's thread, so what was due has arrived.
    EXPECT_TRUE((*microphone)->stop());
    EXPECT_GE(heard.samples.size(), 16u * 512); // 0.375 s at least: the tick of 0.5 may still be on its way
    // The upper bound is all of the half second: 0.5 * 22050 = 11025 frames, or 21 whole blocks
    // with 273 frames left over.
    EXPECT_LE(heard.samples.size(), 21u * 512);
    for (std::size_t index = 0; index < heard.samples.size(); ++index)
        ASSERT_EQ(heard.samples[index], counting(index)) << index;
    EXPECT_NE(deliveredOn, std::this_thread::get_id());
}

TEST(MicrophoneTest, FileIsConvertedToMono22050AndCanBeDrivenWithoutATimer) {
    testing_support::SimulatedTime time;
    testing_support::TemporaryDirectory folder;
    auto path = folder.path() / "stereo.flac";
    // Left at half scale, right silent: mono is a quarter of full scale.
    std::vector<float> samples;
    for (int frame = 0; frame < 44100; ++frame)
        samples.insert(samples.end(), {0.5f, 0.0f});
    writeSound(path, samples, 44100, 2, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    // With no loop and an interval of 0, blocks come only when the test calls deliverDue(), on the
    // calling thread.
    media::FileMicrophone microphone({.file = path, .loop = nullptr, .interval = 0});
    Heard heard;
    microphone.setBlockHandler(heard.handler());
    ASSERT_TRUE(microphone.start());
    // No simulated time has passed since start(), so no frames are due yet.
    microphone.deliverDue();
    EXPECT_TRUE(heard.samples.empty());
    time.clock().advance(0.1);
    microphone.deliverDue();
    // 0.1 s at the output rate of 22050 Hz is 2205 frames. Four blocks take 2048 of them, and the
    // other 157 are not delivered as a short block.
    EXPECT_EQ(heard.samples.size(), 4u * 512);
    EXPECT_EQ(microphone.framesDelivered(), 4u * 512);
    // The channels are averaged: (0.5 + 0) / 2 = 0.25, which is 8192 in 16-bit samples (0.25 *
    // 32768).
    for (std::int16_t sample : heard.samples)
        ASSERT_EQ(sample, 8192);
}

// The "none" backend starts, runs and stops like the others but delivers nothing. Errors come at
// two stages: a missing file option or an unknown name is refused by makeMicrophone(), while a
// path that cannot be opened is accepted there and reported by start(), which leaves the
// microphone stopped.
TEST(MicrophoneTest, BackendsByName) {
    auto none = media::makeMicrophone("none", {});
    ASSERT_TRUE(none);
    Heard heard;
    (*none)->setBlockHandler(heard.handler());
    EXPECT_TRUE((*none)->start());
    EXPECT_TRUE((*none)->isRunning());
    EXPECT_TRUE((*none)->stop());
    EXPECT_TRUE(heard.samples.empty());

    EXPECT_FALSE(media::makeMicrophone("file", {}));
    EXPECT_FALSE(media::makeMicrophone("bat", {}));
    auto missing = media::makeMicrophone("file", {.file = "/nonexistent/room.wav", .loop = nullptr});
    ASSERT_TRUE(missing);
    auto started = (*missing)->start();
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().message().find("room.wav"), std::string::npos);
    EXPECT_FALSE((*missing)->isRunning());
}
