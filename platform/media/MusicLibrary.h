#pragma once

#include "platform/media/MediaItem.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace media {

// The user's songs: the audio files the program can play (WAV, CAF, AIFF, FLAC, Ogg, Opus,
// MP3) anywhere under the music folder, with title and artist from their tags (TagLib). A
// song's persistent id comes from its path inside the folder, so it survives restarts and
// fits a signed 64-bit number. The folder is read when first asked and again when a query
// misses or finds a song gone. Safe from any thread.
class MusicLibrary {
public:
    // The library of the user's music folder (defaultFolder()).
    static MusicLibrary& shared();
    // $ORVELLE_MUSIC_DIR when set, else the XDG music folder (XDG_MUSIC_DIR in
    // $XDG_CONFIG_HOME/user-dirs.dirs), else ~/Music.
    static std::filesystem::path defaultFolder();
    // The persistent id of a song at `relativePath` inside the music folder (never 0).
    static std::uint64_t persistentIdForPath(const std::filesystem::path& relativePath);

    explicit MusicLibrary(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return m_folder; }
    // Every song, sorted by path.
    std::vector<MediaItem> items();
    // The song with that id when its file is still there.
    std::optional<MediaItem> itemWithPersistentId(std::uint64_t persistentId);
    // Reads the folder again.
    void refresh();

private:
    std::vector<MediaItem> scan() const;

    std::filesystem::path m_folder;
    std::mutex m_mutex;
    bool m_scanned = false;         // guarded by m_mutex
    std::vector<MediaItem> m_items; // guarded by m_mutex
};

} // namespace media
