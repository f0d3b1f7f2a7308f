/*
 * Writes a WAV file through WaveClip, then checks it in two independent ways: byte by byte against
 * the canonical 44-byte header layout, and by opening it with SoundFileReader. The clip has to be
 * closed before either check, because its header is completed only then. Failure to create a file
 * is tested as well.
 */
#include "platform/media/WaveClip.h"
#include "platform/media/SoundFileReader.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Builds the number from single bytes, so the result does not depend on the host's byte order. The
// bytes 0x22 0x56 0 0 read with width 4 give 0x5622, which is 22050. Width may be at most 4.
std::uint32_t littleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= std::uint32_t(bytes[at + std::size_t(i)]) << (8 * i);
    return value;
}

// Samples written in pieces make one 16-bit mono PCM WAV file at the rate asked for, its
// header completed when the clip is closed.
TEST(WaveClip, WritesSixteenBitMonoPcmWithItsHeaderCompletedOnClose) {
    testing_support::TemporaryDirectory folder;
    const auto path = folder.path() / "clip.wav";
    std::vector<std::int16_t> samples(1000);
    // Gives values from -1000 to 999 in uneven jumps: 0 gives -1000, 1 gives -963 and 100 gives
    // 700. The subtraction wraps in unsigned arithmetic, and narrowing to 16 bits brings the
    // negative value back.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(i * 37 % 2000 - 1000);
    {
        auto clip = media::WaveClip::create(path, 22050);
        ASSERT_TRUE(clip) << clip.error().message();
        // write() returns the number of samples taken. The second piece must follow the first
        // without a gap, and an empty write is accepted and adds nothing.
        EXPECT_EQ((*clip)->write(samples.data(), 600), 600);
        EXPECT_EQ((*clip)->write(samples.data() + 600, 400), 400);
        EXPECT_EQ((*clip)->write(samples.data(), 0), 0);
        ASSERT_TRUE((*clip)->close());
    }

    auto bytes = testing_support::readFileBytes(path);
    // 44 header bytes and 1000 samples of two bytes each. It is an assertion because the reads
    // below index into bytes without a check of their own.
    ASSERT_EQ(bytes.size(), 44u + 2000u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(littleEndian(bytes, 20, 2), 1u);     // linear PCM
    EXPECT_EQ(littleEndian(bytes, 22, 2), 1u);     // one channel
    EXPECT_EQ(littleEndian(bytes, 24, 4), 22050u); // frames a second
    EXPECT_EQ(littleEndian(bytes, 32, 2), 2u);     // bytes a frame
    EXPECT_EQ(littleEndian(bytes, 34, 2), 16u);    // bits a sample
    EXPECT_EQ(littleEndian(bytes, 40, 4), 2000u);  // data bytes
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(std::int16_t(littleEndian(bytes, 44 + 2 * i, 2)), samples[i]) << "sample " << i;

    auto reader = media::SoundFileReader::open(path);
    ASSERT_TRUE(reader) << reader.error().message();
    EXPECT_EQ((*reader)->sampleRate(), 22050);
    EXPECT_EQ((*reader)->channels(), 1);
    EXPECT_EQ((*reader)->frameCount(), 1000);
}

TEST(WaveClip, AClipThatCannotBeCreatedIsAnErrorNamingThePath) {
    testing_support::TemporaryDirectory folder;
    // The folder "missing" is never made, and create() must report that instead of making it.
    auto clip = media::WaveClip::create(folder.path() / "missing" / "clip.wav", 22050);
    ASSERT_FALSE(clip);
    EXPECT_NE(clip.error().message().find("missing/clip.wav"), std::string::npos) << clip.error().message();
}

} // namespace
