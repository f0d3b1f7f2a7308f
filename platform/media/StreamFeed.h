#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace media {

class Resampler;
class SoundFileReader;

// Streams a long sound to the audio thread: a ring buffer of converted frames that the
// mixer's service thread fills by decoding ahead, and the audio thread empties. One
// producer (the thread that calls fill) and one consumer (the audio thread).
class StreamFeed {
public:
    StreamFeed(std::unique_ptr<SoundFileReader> reader, int sampleRate, int channels,
               double bufferSeconds = 2.0);
    ~StreamFeed();
    StreamFeed(const StreamFeed&) = delete;
    StreamFeed& operator=(const StreamFeed&) = delete;

    // Producer: decodes until the ring is full or the sound ended. At the end of the file the
    // sound starts again while loopsLeft is not 0 (a positive count goes down by one).
    void fill(std::atomic<int>& loopsLeft);
    // Producer: whether the ring is below half full and more is to come.
    bool wantsFill() const;

    // Consumer: adds up to `frames` frames times gain into out; returns the frames taken
    // (fewer when the ring ran dry).
    std::size_t mixInto(float* out, std::size_t frames, float gain);
    // Consumer: the sound ended and every frame was taken.
    bool ended() const;

private:
    std::unique_ptr<SoundFileReader> m_reader;
    std::unique_ptr<Resampler> m_resampler;
    const std::size_t m_channels;
    const std::size_t m_capacityFrames;
    std::vector<float> m_ring;
    std::atomic<std::uint64_t> m_writtenFrames{0}; // advanced by the producer
    std::atomic<std::uint64_t> m_readFrames{0};    // advanced by the consumer
    std::atomic<bool> m_sourceEnded{false};
    // Producer only.
    std::vector<float> m_decoded;
    std::vector<float> m_converted;
    std::size_t m_convertedOffset = 0; // floats of m_converted already in the ring
    bool m_readerAtEnd = false;
    bool m_readSinceRewind = false;
};

} // namespace media
