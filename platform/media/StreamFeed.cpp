/*
 * Streams a sound through a ring buffer between one filling thread and one mixing thread, without
 * locks. fill reads, resamples and copies into the ring, and mixInto adds from it to the output.
 * Two counters of frames ever written and read control the exchange: each side stores only its
 * own, with release, and loads the other's with acquire. The source counts as ended only once its
 * last converted frames are in the ring.
 */
#include "platform/media/StreamFeed.h"

#include "platform/foundation/Log.h"
#include "platform/media/Resampler.h"
#include "platform/media/SoundFileReader.h"

#include <algorithm>

namespace media {

namespace {
constexpr std::size_t decodeChunkFrames = 4096;
}

StreamFeed::StreamFeed(std::unique_ptr<SoundFileReader> reader, int sampleRate, int channels,
                       double bufferSeconds)
    : m_reader(std::move(reader)), m_channels(std::size_t(channels)),
      m_capacityFrames(std::max<std::size_t>(decodeChunkFrames, std::size_t(bufferSeconds * sampleRate))),
      m_ring(m_capacityFrames * m_channels) {
    m_resampler =
        std::make_unique<Resampler>(m_reader->sampleRate(), m_reader->channels(), sampleRate, channels);
    m_decoded.resize(decodeChunkFrames * std::size_t(m_reader->channels()));
}

StreamFeed::~StreamFeed() = default;

// Belongs to the filling side, whose own counter it loads relaxed. Asking only below half full
// lets a fill do a good amount of work at once.
bool StreamFeed::wantsFill() const {
    if (m_sourceEnded.load(std::memory_order_acquire))
        return false;
    auto buffered =
        m_writtenFrames.load(std::memory_order_relaxed) - m_readFrames.load(std::memory_order_acquire);
    return buffered < m_capacityFrames / 2;
}

void StreamFeed::fill(std::atomic<int>& loopsLeft) {
    if (m_sourceEnded.load(std::memory_order_relaxed))
        return;
    for (;;) {
        // First hand over what was converted and did not fit last time.
        std::uint64_t written = m_writtenFrames.load(std::memory_order_relaxed);
        // With a capacity of 4096, 5000 written and 2000 read, 3000 frames are buffered and 1096
        // are free; the next one goes to slot 5000 % 4096 = 904.
        std::uint64_t free = m_capacityFrames - (written - m_readFrames.load(std::memory_order_acquire));
        std::size_t pendingFrames = (m_converted.size() - m_convertedOffset) / m_channels;
        std::size_t take = std::min<std::size_t>(pendingFrames, free);
        for (std::size_t frame = 0; frame < take; ++frame) {
            std::size_t slot = std::size_t((written + frame) % m_capacityFrames) * m_channels;
            std::copy_n(m_converted.begin() + std::ptrdiff_t(m_convertedOffset + frame * m_channels),
                        m_channels, m_ring.begin() + std::ptrdiff_t(slot));
        }
        m_convertedOffset += take * m_channels;
        // Published after the copy, so the mixing side can't see the count before the samples.
        m_writtenFrames.store(written + take, std::memory_order_release);
        // What doesn't fit stays in m_converted, and m_convertedOffset marks where the next fill
        // goes on.
        if (take < pendingFrames)
            return; // the ring is full
        m_converted.clear();
        m_convertedOffset = 0;
        if (m_readerAtEnd) {
            // Reached only when the flushed tail is in the ring, so the written count is final by
            // now.
            m_sourceEnded.store(true, std::memory_order_release);
            return;
        }

        auto read = m_reader->read(m_decoded.data(), decodeChunkFrames);
        if (!read) {
            foundation::logf("stream sound: {}", read.error().message());
            // A read error ends the sound early, but what was converted so far still plays. The
            // next turn of the loop hands over the tail.
            m_resampler->flush(m_converted);
            m_readerAtEnd = true;
            continue;
        }
        if (*read > 0) {
            m_readSinceRewind = true;
            m_resampler->process(m_decoded.data(), *read, m_converted);
            continue;
        }
        // A positive count is used up by one per repeat, so 2 plays the sound three times; a
        // negative one is left alone and loops on; 0 ends.
        int loops = loopsLeft.load(std::memory_order_relaxed);
        // A sound without frames ends instead of looping on nothing.
        if (loops != 0 && m_readSinceRewind) {
            m_readSinceRewind = false;
            if (loops > 0)
                loopsLeft.store(loops - 1, std::memory_order_relaxed);
            // The loop continues without a gap: the resampler keeps its last frame.
            if (auto rewound = m_reader->rewind(); !rewound) {
                foundation::logf("stream sound: {}", rewound.error().message());
                m_resampler->flush(m_converted);
                m_readerAtEnd = true;
            }
            continue;
        }
        m_resampler->flush(m_converted);
        m_readerAtEnd = true;
    }
}

// Adds to what is in out instead of replacing it. When the ring runs short, fewer frames are mixed
// and the rest of out is left as it was; the return value tells the caller.
std::size_t StreamFeed::mixInto(float* out, std::size_t frames, float gain) {
    std::uint64_t read = m_readFrames.load(std::memory_order_relaxed);
    std::uint64_t available = m_writtenFrames.load(std::memory_order_acquire) - read;
    std::size_t take = std::min<std::size_t>(frames, available);
    for (std::size_t frame = 0; frame < take; ++frame) {
        const float* source = m_ring.data() + std::size_t((read + frame) % m_capacityFrames) * m_channels;
        float* target = out + frame * m_channels;
        for (std::size_t channel = 0; channel < m_channels; ++channel)
            target[channel] += gain * source[channel];
    }
    // Stored after mixing, because it allows fill to overwrite these slots.
    m_readFrames.store(read + take, std::memory_order_release);
    return take;
}

bool StreamFeed::ended() const {
    // The flag is tested first: once it is seen set, the written count can't grow any more, so
    // equal counts mean that everything was mixed.
    return m_sourceEnded.load(std::memory_order_acquire) &&
           m_readFrames.load(std::memory_order_relaxed) == m_writtenFrames.load(std::memory_order_acquire);
}

} // namespace media
