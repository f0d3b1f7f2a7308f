#pragma once

#include "platform/foundation/Result.h"

#include <filesystem>
#include <functional>

namespace packs {

// The folder a pack's content lives in, with its two siblings: the staging folder an archive
// is unpacked into (the folder's path with ".tmp") and the place the old content waits while
// new content moves in (".old"). Only paths made from checked ids reach it.
class ContentFolder {
public:
    explicit ContentFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    const std::filesystem::path& path() const { return m_folder; }
    std::filesystem::path stagingPath() const;
    // Whether the folder exists and is a folder.
    bool exists() const;

    // Deletes the staging folder when it exists and makes it anew, with its parents.
    foundation::Result<void> prepareStaging() const;
    // Deletes the staging folder, if any (logged on failure).
    void discardStaging() const;
    // Puts the staged content in place: the old folder (if any) is moved aside, then
    // oldRemoved() is called, then the staging folder moves in and the old one is deleted.
    // When the move fails the old folder is put back, and the error returned, so that the
    // content is never left missing.
    foundation::Result<void> install(const std::function<void()>& oldRemoved) const;

private:
    std::filesystem::path asidePath() const;

    const std::filesystem::path m_folder;
};

} // namespace packs
