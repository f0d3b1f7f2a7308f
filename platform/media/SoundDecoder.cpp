/*
 * Pulls a sound through a SoundFileReader and a Resampler, chunk by chunk, into one buffer at the
 * requested format. The file and data variants only open a reader and share the same decoding
 * loop. The length limit applies to frames really decoded, so it holds even when the header's
 * count is wrong.
 */
#include "platform/media/SoundDecoder.h"

#include "platform/media/Resampler.h"
#include "platform/media/SoundFileReader.h"

#include <fmt/format.h>

namespace media {

using foundation::Error;
using foundation::Result;

Result<PcmBuffer> SoundDecoder::decodeFile(const std::filesystem::path& path, int sampleRate, int channels) {
    auto reader = SoundFileReader::open(path);
    if (!reader)
        return reader.error();
    auto decoded = decode(**reader, sampleRate, channels);
    if (!decoded)
        return decoded.error().withContext(path.string());
    return decoded;
}

Result<PcmBuffer> SoundDecoder::decodeData(const foundation::Data& data, int sampleRate, int channels) {
    // The bytes go into a shared object that the reader keeps, so the caller's data need not
    // outlive the call.
    auto reader = SoundFileReader::openData(std::make_shared<const foundation::Data>(data));
    if (!reader)
        return reader.error();
    return decode(**reader, sampleRate, channels);
}

Result<PcmBuffer> SoundDecoder::decode(SoundFileReader& reader, int sampleRate, int channels) {
    PcmBuffer buffer;
    buffer.sampleRate = sampleRate;
    // Must be set before the loop, because frameCount divides by it.
    buffer.channels = channels;
    const double ratio = double(sampleRate) / reader.sampleRate();
    const auto maxFrames = std::size_t(maxDecodedSeconds * sampleRate);
    // Only saves reallocations. One second at 22050 Hz, decoded to 44100 Hz stereo, reserves
    // (44100 + 2) × 2 = 88204 floats.
    if (reader.frameCount() > 0)
        buffer.samples.reserve(std::size_t(double(reader.frameCount()) * ratio + 2) * std::size_t(channels));

    Resampler resampler(reader.sampleRate(), reader.channels(), sampleRate, channels);
    constexpr std::size_t chunkFrames = 4096;
    std::vector<float> chunk(chunkFrames * std::size_t(reader.channels()));
    for (;;) {
        auto read = reader.read(chunk.data(), chunkFrames);
        if (!read)
            return read.error();
        if (*read == 0)
            break;
        resampler.process(chunk.data(), *read, buffer.samples);
        // Checked after each chunk, so the buffer passes the limit by no more than one chunk's
        // output before decoding gives up.
        if (buffer.frameCount() > maxFrames)
            return Error(fmt::format("decode sound: longer than {} seconds", maxDecodedSeconds));
    }
    // Comes before the test for emptiness: a sound of a single frame gives its output only here.
    resampler.flush(buffer.samples);
    if (buffer.samples.empty())
        return Error("decode sound: no audio frames");
    return buffer;
}

} // namespace media
