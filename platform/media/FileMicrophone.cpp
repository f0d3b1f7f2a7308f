/*
 * Plays a sound file into the block handler at the pace of the shared clock. start() opens the
 * file and prepares the decoding state, then a timer or an outside caller runs deliverDue(), which
 * works out how many frames the elapsed time calls for and has fillBlock() produce them. The
 * decoding state belongs to the delivering thread, so start() and stop() change it through
 * runOnLoop().
 */
#include "platform/media/FileMicrophone.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Thread.h"
#include "platform/media/Resampler.h"
#include "platform/media/SoundFileReader.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace {
constexpr std::size_t decodeChunkFrames = 4096;
}

FileMicrophone::FileMicrophone(MicrophoneOptions options) : m_options(std::move(options)) {
    m_loop = m_options.loop;
}

FileMicrophone::~FileMicrophone() {
    stop();
}

void FileMicrophone::runOnLoop(const foundation::RunLoop::Task& task) {
    if (m_loop)
        m_loop->performAndWait(task);
    else
        task();
}

foundation::Result<void> FileMicrophone::start() {
    if (isRunning())
        return {};
    // Opened before any member changes, so a file that can't be read leaves the microphone
    // stopped.
    auto reader = SoundFileReader::open(m_options.file);
    if (!reader)
        return reader.error().withContext("start file microphone");
    if (m_options.interval > 0 && !m_loop) {
        m_thread = std::make_unique<foundation::Thread>("microphone");
        m_loop = m_thread->loopShared();
    }
    runOnLoop([&] {
        m_reader = std::move(*reader);
        m_resampler =
            std::make_unique<Resampler>(m_reader->sampleRate(), m_reader->channels(), sampleRate, 1);
        m_decoded.resize(decodeChunkFrames * std::size_t(m_reader->channels()));
        m_converted.clear();
        m_convertedOffset = 0;
        m_atEnd = false;
        m_delivered.store(0, std::memory_order_relaxed);
        m_startTime = foundation::Clock::shared().monotonic();
        // Set once the reader, buffers and start time are in place, because deliverDue() returns
        // at once while this is false.
        m_running.store(true, std::memory_order_release);
        if (m_options.interval > 0)
            m_timer = m_loop->schedule(
                m_options.interval, [this] { deliverDue(); }, m_options.interval);
    });
    return {};
}

bool FileMicrophone::stop() {
    if (!isRunning())
        return false;
    // On the delivering thread, so that no block is being delivered once this returns.
    runOnLoop([&] {
        m_running.store(false, std::memory_order_release);
        m_timer.cancel();
        m_reader.reset();
    });
    m_thread.reset();
    // A loop taken from the microphone's own thread goes with that thread, and the next start()
    // makes both anew. A loop given in the options is kept for a restart.
    if (m_options.loop == nullptr)
        m_loop.reset();
    return true;
}

void FileMicrophone::deliverDue() {
    if (!isRunning())
        return;
    double elapsed = foundation::Clock::shared().monotonic() - m_startTime;
    // The due count comes from the whole time since start, so rounding never adds up. At 0.125 s,
    // 2756 frames are due and 5 blocks (2560 frames) go out; at 0.25 s, 5512 are due and 5 more
    // follow, making 5120.
    auto due = std::uint64_t(std::floor(std::max(0.0, elapsed) * sampleRate));
    std::uint64_t delivered = m_delivered.load(std::memory_order_relaxed);
    while (due >= delivered + maxBlockFrames && isRunning()) {
        fillBlock();
        deliver(m_block.data(), m_block.size());
        delivered += maxBlockFrames;
        m_delivered.store(delivered, std::memory_order_relaxed);
    }
}

void FileMicrophone::fillBlock() {
    std::size_t filled = 0;
    while (filled < m_block.size()) {
        if (m_convertedOffset < m_converted.size()) {
            std::size_t take = std::min(m_block.size() - filled, m_converted.size() - m_convertedOffset);
            for (std::size_t index = 0; index < take; ++index) {
                // Full scale is 32768, so 0.5 becomes 16384, while 1.0 would become 32768 and is
                // clamped to 32767 to fit 16 bits.
                float value = std::round(m_converted[m_convertedOffset + index] * 32768.0f);
                m_block[filled + index] = std::int16_t(std::clamp(value, -32768.0f, 32767.0f));
            }
            filled += take;
            m_convertedOffset += take;
            continue;
        }
        if (m_atEnd) {
            // After the end of the file the room is silent.
            std::fill(m_block.begin() + std::ptrdiff_t(filled), m_block.end(), std::int16_t(0));
            return;
        }
        m_converted.clear();
        m_convertedOffset = 0;
        auto read = m_reader->read(m_decoded.data(), decodeChunkFrames);
        if (!read)
            foundation::logf("file microphone: {}", read.error().message());
        // A read error ends the file just as its real end does. The resampler's remaining frames
        // are flushed once and still handed out before the silence, since the loop looks at
        // m_converted before m_atEnd.
        if (!read || *read == 0) {
            m_resampler->flush(m_converted);
            m_atEnd = true;
            continue;
        }
        m_resampler->process(m_decoded.data(), *read, m_converted);
    }
}

} // namespace media
