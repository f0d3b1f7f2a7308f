#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace media {

// One song of the music library.
struct MediaItem {
    std::uint64_t persistentId = 0; // stable while the file keeps its place in the music folder
    std::string title;              // from the file's tags, else its name without extension
    std::string artist;             // from the file's tags, or empty
    std::filesystem::path path;

    bool operator==(const MediaItem&) const = default;
};

} // namespace media
