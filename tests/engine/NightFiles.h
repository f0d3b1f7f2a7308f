/*
 * Helpers for tests that compare files on disk: one builds expected bytes, others write and read
 * whole files, list a folder and take a WAV file apart. They work on byte vectors held in memory,
 * and readWave goes through readFile. A file that cannot be opened reads as empty, so readWave
 * then returns its zeroed default.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine_testing {

// Little-endian byte strings, written independently of the engine's writer.
struct Bytes {
    // The append methods return the object itself, so a file image can be written as one chain of
    // calls in file order.
    std::vector<std::uint8_t> data;

    Bytes& int32(std::int32_t value) {
        // Shifting the unsigned value puts the lowest byte first on any host: 258 becomes 2, 1, 0,
        // 0.
        for (int i = 0; i < 4; ++i)
            data.push_back(std::uint8_t(std::uint32_t(value) >> (8 * i)));
        return *this;
    }
    Bytes& float64(double value) {
        std::uint64_t bits;
        // Copies the bit pattern, so the exact double, including the sign of zero, reaches the
        // file.
        std::memcpy(&bits, &value, 8);
        for (int i = 0; i < 8; ++i)
            data.push_back(std::uint8_t(bits >> (8 * i)));
        return *this;
    }
    Bytes& zeros(std::size_t count) {
        data.insert(data.end(), count, 0);
        return *this;
    }
};

inline void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The file names in a folder, sorted.
inline std::vector<std::string> fileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// A WAV file's format fields and samples, read from its chunks.
struct WaveContents {
    int format = 0, channels = 0, sampleRate = 0, bitsPerSample = 0;
    std::vector<std::int16_t> samples;
};

inline WaveContents readWave(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes = readFile(path);
    // Both readers index without a bounds check, so the caller must know that the bytes are there.
    auto u16 = [&](std::size_t at) { return int(bytes[at] | bytes[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; };
    WaveContents wave;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(&bytes[8], "WAVE", 4))
        return wave;
    // Chunks start at 12, after the RIFF tag, the size and the WAVE tag. Each has a 4-byte tag and
    // a 4-byte size before its body, and chunks with other tags are stepped over.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = u32(at + 4);
        if (!std::memcmp(&bytes[at], "fmt ", 4)) {
            wave.format = u16(at + 8);
            wave.channels = u16(at + 10);
            wave.sampleRate = int(u32(at + 12));
            wave.bitsPerSample = u16(at + 22);
        } else if (!std::memcmp(&bytes[at], "data", 4)) {
            // Stops at the declared size or the end of the file, whichever comes first, and leaves
            // out an odd last byte.
            for (std::size_t i = 0; i + 1 < size && at + 8 + i + 1 < bytes.size(); i += 2)
                wave.samples.push_back(std::int16_t(u16(at + 8 + i)));
        }
        // A chunk of odd size is followed by one padding byte that its size does not count.
        at += 8 + size + (size & 1);
    }
    return wave;
}

} // namespace engine_testing
