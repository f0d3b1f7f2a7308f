#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "platform/media/PcmBuffer.h"

#include <filesystem>

namespace media {

class SoundFileReader;

// Decodes a whole sound into memory at a given rate and channel count, for short sounds
// that are played many times or looped (decoding never happens on the audio thread).
class SoundDecoder {
public:
    // Sounds longer than this are refused (they are streamed instead).
    static constexpr double maxDecodedSeconds = 600;

    static foundation::Result<PcmBuffer> decodeFile(const std::filesystem::path& path, int sampleRate,
                                                    int channels);
    static foundation::Result<PcmBuffer> decodeData(const foundation::Data& data, int sampleRate,
                                                    int channels);
    static foundation::Result<PcmBuffer> decode(SoundFileReader& reader, int sampleRate, int channels);
};

} // namespace media
