#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace media_testing {

// A sine tone, interleaved, the same on every channel.
std::vector<float> sineWave(double frequency, double seconds, int sampleRate, int channels, float amplitude);
// Writes samples with libsndfile; format is an SF_FORMAT_* combination. Fails the test on error.
void writeSound(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                int channels, int format);
// A short tone with the title and artist tags given (none when null), its folders made.
void writeTaggedSong(const std::filesystem::path& path, int format, const char* title, const char* artist);
// The raw 32-bit float samples that SDL's disk driver wrote.
std::vector<float> readFloatFile(const std::filesystem::path& path);
// Root mean square of count samples starting at first.
double rms(const float* first, std::size_t count);
// Sign changes from negative to non-negative in one channel of interleaved samples.
std::size_t risingZeroCrossings(const std::vector<float>& samples, int channels, std::size_t firstFrame,
                                std::size_t frames);

} // namespace media_testing
