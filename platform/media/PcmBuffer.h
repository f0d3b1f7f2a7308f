#pragma once

#include <cstddef>
#include <vector>

namespace media {

// Decoded sound: interleaved float samples (-1 … 1) at one sample rate. The mixer plays
// buffers that match its own rate and channel count; decoding converts them.
struct PcmBuffer {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples; // frames × channels

    std::size_t frameCount() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
    double duration() const { return sampleRate > 0 ? double(frameCount()) / sampleRate : 0; }
};

} // namespace media
