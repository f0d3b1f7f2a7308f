#pragma once

#include "platform/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>

struct sf_private_tag;

namespace media {

// A WAV file being written with libsndfile: linear PCM, one channel, signed 16-bit
// little-endian samples. The header is completed when the clip is closed or destroyed. One
// thread at a time.
class WaveClip {
public:
    // Creates (or replaces) the file at path.
    static foundation::Result<std::unique_ptr<WaveClip>> create(const std::filesystem::path& path,
                                                                int sampleRate);
    ~WaveClip();
    WaveClip(const WaveClip&) = delete;
    WaveClip& operator=(const WaveClip&) = delete;

    // Appends count samples; returns how many were written.
    std::int64_t write(const std::int16_t* samples, std::int64_t count);
    // Completes the header and closes the file.
    foundation::Result<void> close();

private:
    explicit WaveClip(sf_private_tag* file) : m_file(file) {}
    sf_private_tag* m_file;
};

} // namespace media
