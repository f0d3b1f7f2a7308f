#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace media {

// Reads a sound file or sound data in memory with libsndfile (WAV, CAF, AIFF, FLAC, Ogg,
// MP3, ...) as interleaved float frames in the file's own rate and channels. One thread at a
// time.
class SoundFileReader {
public:
    static foundation::Result<std::unique_ptr<SoundFileReader>> open(const std::filesystem::path& path);
    // Reads from data; the reader keeps it alive.
    static foundation::Result<std::unique_ptr<SoundFileReader>>
    openData(std::shared_ptr<const foundation::Data> data);
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    // Frames in the file as its header says (a guess for some compressed formats).
    std::int64_t frameCount() const { return m_frameCount; }

    // Reads up to frameCount frames into out (frameCount × channels() floats); returns the
    // frames read, 0 at the end.
    foundation::Result<std::size_t> read(float* out, std::size_t frameCount);
    // Goes back to the first frame.
    foundation::Result<void> rewind();

    struct Handle;

private:
    SoundFileReader() = default;
    foundation::Result<void> openHandle(const std::string& name);

    std::unique_ptr<Handle> m_handle;
    int m_sampleRate = 0;
    int m_channels = 0;
    std::int64_t m_frameCount = 0;
};

} // namespace media
