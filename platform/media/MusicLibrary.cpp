/*
 * Finds the playable files under a folder, reads their tags and keeps the sorted result in memory.
 * scan() builds a fresh list without locking; the public queries call it with m_mutex held, so a
 * caller arriving during a scan waits for it to end. The list is read on first use and replaced
 * whole on each later scan.
 */
#include "platform/media/MusicLibrary.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserFolders.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

namespace media {

namespace {

bool isPlayableExtension(std::string extension) {
    // The extension keeps its dot, so "song.WAV" is compared as ".wav". The unsigned char
    // parameter matters because std::tolower is undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char character) { return char(std::tolower(character)); });
    static const std::array<std::string_view, 10> extensions = {".wav",  ".caf", ".aif", ".aiff", ".aifc",
                                                                ".flac", ".ogg", ".oga", ".opus", ".mp3"};
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

std::string tagText(const TagLib::String& text) {
    // Passing true asks TagLib for UTF-8 rather than Latin-1.
    return text.to8Bit(true);
}

} // namespace

MusicLibrary& MusicLibrary::shared() {
    static MusicLibrary library(defaultFolder());
    return library;
}

std::filesystem::path MusicLibrary::defaultFolder() {
    return foundation::userFolder("ORVELLE_MUSIC_DIR", "XDG_MUSIC_DIR", "Music");
}

std::uint64_t MusicLibrary::persistentIdForPath(const std::filesystem::path& relativePath) {
    // FNV-1a over the path's bytes, kept to 63 bits so that it is a positive signed number.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // generic_string() uses forward slashes on every platform, so the separator doesn't alter the
    // id. Renaming or moving a file inside the folder does.
    for (unsigned char byte : relativePath.generic_string()) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    hash &= 0x7fffffffffffffffull;
    return hash == 0 ? 1 : hash;
}

MusicLibrary::MusicLibrary(std::filesystem::path folder) : m_folder(std::move(folder)) {}

std::vector<MediaItem> MusicLibrary::scan() const {
    std::vector<MediaItem> items;
    std::error_code error;
    auto options = std::filesystem::directory_options::skip_permission_denied;
    std::filesystem::recursive_directory_iterator walk(m_folder, options, error);
    if (error) {
        // A missing folder is simply an empty library and isn't logged; other failures are logged
        // and also give an empty list.
        if (error != std::errc::no_such_file_or_directory)
            foundation::logf("music library {}: {}", m_folder.string(), error.message());
        return items;
    }
    // Stepping with an error code avoids exceptions. A failed step ends the walk, and the songs
    // found so far are kept.
    for (auto end = std::filesystem::recursive_directory_iterator(); walk != end; walk.increment(error)) {
        if (error)
            break;
        const auto& entry = *walk;
        if (!entry.is_regular_file(error) || !isPlayableExtension(entry.path().extension().string()))
            continue;
        MediaItem item;
        item.path = entry.path();
        // Hashing the path relative to the folder keeps the ids the same when the whole music
        // folder moves.
        item.persistentId = persistentIdForPath(entry.path().lexically_relative(m_folder));
        // The false argument skips reading the audio properties, which aren't used here, and so
        // makes the scan cheaper.
        TagLib::FileRef file(entry.path().c_str(), false);
        if (!file.isNull() && file.tag()) {
            item.title = tagText(file.tag()->title());
            item.artist = tagText(file.tag()->artist());
        }
        if (item.title.empty())
            item.title = entry.path().stem().string();
        items.push_back(std::move(item));
    }
    // Directory order is unspecified, so sorting gives callers a stable list.
    std::sort(items.begin(), items.end(),
              [](const MediaItem& a, const MediaItem& b) { return a.path < b.path; });
    return items;
}

std::vector<MediaItem> MusicLibrary::items() {
    std::lock_guard lock(m_mutex);
    if (!m_scanned) {
        m_items = scan();
        m_scanned = true;
    }
    // Returns a copy, so a later scan can't change a list the caller holds.
    return m_items;
}

std::optional<MediaItem> MusicLibrary::itemWithPersistentId(std::uint64_t persistentId) {
    std::lock_guard lock(m_mutex);
    auto find = [&]() -> std::optional<MediaItem> {
        for (const MediaItem& item : m_items) {
            std::error_code error;
            // The file is checked on disk as well, since a remembered entry may outlive its file.
            if (item.persistentId == persistentId && std::filesystem::is_regular_file(item.path, error))
                return item;
        }
        return std::nullopt;
    };
    // Only a hit in the remembered list avoids the disk walk. An unknown id costs a full scan on
    // each call, and an empty result means that the fresh scan didn't have it either.
    if (m_scanned) {
        if (auto found = find())
            return found;
    }
    // A miss, or a song that has gone: the folder may have changed since it was read.
    m_items = scan();
    m_scanned = true;
    return find();
}

void MusicLibrary::refresh() {
    std::lock_guard lock(m_mutex);
    m_items = scan();
    m_scanned = true;
}

} // namespace media
