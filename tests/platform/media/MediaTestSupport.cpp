/*
 * Makes test tones, writes them to sound files through libsndfile, and measures what was played.
 * Samples are interleaved floats throughout, so the writing functions and the measuring ones agree
 * on the layout.
 */
#include "tests/platform/media/MediaTestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>

namespace media_testing {

std::vector<float> sineWave(double frequency, double seconds, int sampleRate, int channels, float amplitude) {
    // Rounded, so that a product just below a whole number doesn't lose a frame. The phase starts
    // at 0, which makes the first frame silent: a search for sound finds frame 1.
    auto frames = std::size_t(std::llround(seconds * sampleRate));
    std::vector<float> samples(frames * std::size_t(channels));
    for (std::size_t frame = 0; frame < frames; ++frame) {
        auto value =
            float(amplitude * std::sin(2 * std::numbers::pi * frequency * double(frame) / sampleRate));
        // Every channel gets the same value; in stereo, frame 3 fills samples 6 and 7.
        for (int channel = 0; channel < channels; ++channel)
            samples[frame * std::size_t(channels) + std::size_t(channel)] = value;
    }
    return samples;
}

void writeSound(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                int channels, int format) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A failed ASSERT leaves only this function, and the calling test goes on. With no file handle
    // to ask, sf_strerror(nullptr) gives the error of the failed open.
    ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    sf_count_t frames = sf_count_t(samples.size() / std::size_t(channels));
    EXPECT_EQ(sf_writef_float(file, samples.data(), frames), frames);
    sf_close(file);
}

void writeTaggedSong(const std::filesystem::path& path, int format, const char* title, const char* artist) {
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // A null title or artist leaves that tag out. Tags are set before the audio is written so that
    // they can go in the file's header.
    if (title)
        sf_set_string(file, SF_STR_TITLE, title);
    if (artist)
        sf_set_string(file, SF_STR_ARTIST, artist);
    auto samples = sineWave(440, 0.1, 22050, 1, 0.3f);
    sf_writef_float(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
}

std::vector<float> readFloatFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // Whole floats only: 10 bytes give 2 samples and the rest is dropped.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

double rms(const float* first, std::size_t count) {
    // Avoids 0 / 0, which would give NaN and fail any comparison.
    if (count == 0)
        return 0;
    double sum = 0;
    for (std::size_t index = 0; index < count; ++index)
        sum += double(first[index]) * first[index];
    return std::sqrt(sum / double(count));
}

std::size_t risingZeroCrossings(const std::vector<float>& samples, int channels, std::size_t firstFrame,
                                std::size_t frames) {
    std::size_t crossings = 0;
    for (std::size_t frame = firstFrame + 1; frame < firstFrame + frames; ++frame) {
        float before = samples[(frame - 1) * std::size_t(channels)];
        float now = samples[frame * std::size_t(channels)];
        // A sample of exactly 0 counts as the upper side, so -0.1, 0, 0.1 is one crossing, not
        // two. Only the first channel is looked at, and the range has to lie within the samples.
        if (before < 0 && now >= 0)
            ++crossings;
    }
    return crossings;
}

} // namespace media_testing
