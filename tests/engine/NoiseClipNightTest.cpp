/*
 * Feeds a generated hour of motion and sound through the engine and compares the clips it writes
 * with stored hashes. Second by second, the loop sends the motion samples, then the audio blocks,
 * then lets the data file write its sample. The noise slot marks when a clip is wanted, and slot 6
 * passes the audio on to the data file. Any change to the generator, the gate, the hops or the WAV
 * writer shows up as a different name or hash.
 */
#include "engine/DataFile.h"
#include "engine/EngineContext.h"
#include "engine/ProcessingFunctions.h"
#include "tests/engine/NightFiles.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/night/SyntheticNight.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

using namespace orvelle;

namespace {

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    // XOR comes before the multiplication, as FNV-1a requires, and the product wraps modulo 2^64
    // by the rules of unsigned arithmetic.
    for (std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// A recorded hour with loud noises gives the same clip files, byte for byte, as it always
// has: the names, the second of pre-roll, the hops and the tails, the WAV headers.
TEST(NoiseClipNight, AnHourWithLoudNoisesGivesTheSameClipFilesAsEver) {
    testing_support::TemporaryDirectory folder;
    // The fixed seed makes the input repeatable, without which stored hashes could not match.
    SyntheticNight night({.hours = 1.0, .seed = 14, .loudNoises = 6});
    EngineContext engine;
    {
        std::lock_guard lock(engine.lock);
        EventRecorder& recorder = engine.recorder;
        configureProcessingSlots(recorder, false);
        initProcFunctions(engine);
        resetAccelerometer(engine, 1, 0.08);
        engine.dataFile = std::make_unique<DataFile>(folder.path(), 760000000.0);
        // The window of 22050 samples is one second of sound, the source of the pre-roll; the hop
        // of 5512 is about a quarter of a second, the unit in which a clip grows.
        recorder.configProcess(6, procSaveAudioData, engine.dataFile.get(), ER_EVENT_AUDIO, 22050, 22050,
                               5512);
        recorder.configProcess(8, DataFile::_processSaveInfo, engine.dataFile.get(), 0x0E, 1, 1, 1);
    }
    std::int64_t block = 0;
    const std::int64_t seconds = night.motionSampleCount() / SyntheticNight::MotionRate;
    for (std::int64_t second = 0; second < seconds; ++second) {
        for (std::int64_t i = 0; i < SyntheticNight::MotionRate; ++i) {
            auto [x, y, z] = night.motionSample(second * SyntheticNight::MotionRate + i);
            std::lock_guard lock(engine.lock);
            processData(engine, x, y, z);
        }
        // A block belongs to the second in which it starts, even if it runs over the end. The
        // index carries on between seconds, so no block is sent twice or left out.
        for (; block < night.audioBlockCount() &&
               block * SyntheticNight::AudioBlockSize < (second + 1) * SyntheticNight::AudioRate;
             ++block)
            audioDataFromRecorder(night.audioBlock(block), SyntheticNight::AudioBlockSize, &engine.recorder);
        std::lock_guard lock(engine.lock);
        engine.dataFile->writeSample();
    }
    {
        std::lock_guard lock(engine.lock);
        // The clips are read back below, so the files have to be closed first.
        engine.dataFile->closeAll();
    }

    std::map<std::string, std::uint64_t> clips;
    for (const std::string& name : engine_testing::fileNames(folder.path()))
        if (name != "eventlog.dat")
            clips[name] = fnv1a(engine_testing::readFile(folder.path() / name));
    // Hashes (FNV-1a) of the clips as the engine has always written them.
    const std::map<std::string, std::uint64_t> expected = {
        {"audio-265-270.wav", 0x41d87e284a1e4120ull},   {"audio-1035-1040.wav", 0x50b8b4c8234cf1f2ull},
        {"audio-1280-1285.wav", 0x48a99b93e09d3c1dull}, {"audio-2214-2219.wav", 0xeae37b15d7f71051ull},
        {"audio-2818-2823.wav", 0xd0be39c5c9c2e3bfull}, {"audio-3300-3305.wav", 0x3b2db6fe74515ac9ull},
    };
    // Comparing whole maps also catches a clip that is extra, missing or named differently.
    EXPECT_EQ(clips, expected);
}

} // namespace
