/*
 * Writes mono 16-bit WAV files through libsndfile; a null handle marks a clip already closed.
 */
#include "platform/media/WaveClip.h"

#include <sndfile.h>

#include <fmt/format.h>

namespace media {

foundation::Result<std::unique_ptr<WaveClip>> WaveClip::create(const std::filesystem::path& path,
                                                               int sampleRate) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_FILE;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A failed open leaves no handle to ask, so the error text is fetched with null.
    if (!file)
        return foundation::Error(fmt::format("create clip {}: {}", path.string(), sf_strerror(nullptr)));
    return std::unique_ptr<WaveClip>(new WaveClip(file));
}

WaveClip::~WaveClip() {
    // A clip dropped without close() still gets its header; nobody is left to hear of a failure.
    (void)close();
}

std::int64_t WaveClip::write(const std::int16_t* samples, std::int64_t count) {
    if (!m_file || count <= 0)
        return 0;
    // Counts single samples, which equal frames here because the clip has one channel.
    return sf_write_short(m_file, samples, count);
}

foundation::Result<void> WaveClip::close() {
    if (!m_file)
        return {};
    int status = sf_close(m_file);
    // Cleared before the status is checked: the handle is gone even if closing failed, and a later
    // close() must find null.
    m_file = nullptr;
    if (status != 0)
        return foundation::Error(fmt::format("close clip: {}", sf_error_number(status)));
    return {};
}

} // namespace media
