/*
 * Replaces a content folder by renames between sibling paths, so that unpacking stays out of the
 * folder in use. prepareStaging() comes first, the caller fills stagingPath(), and then install()
 * or discardStaging() ends the round. Only the folder's path is stored; the rest is read from the
 * disk.
 */
#include "packs/items/ContentFolder.h"

#include "platform/foundation/Log.h"

namespace packs {

namespace fs = std::filesystem;

namespace {

fs::path withExtension(const fs::path& folder, const char* extension) {
    // Appending keeps the whole name, where replace_extension would cut it: "a/pack.1" becomes
    // "a/pack.1.tmp".
    fs::path sibling = folder;
    sibling += extension;
    return sibling;
}

void removeAll(const fs::path& path) {
    std::error_code error;
    fs::remove_all(path, error);
    if (error)
        foundation::logf("content: could not delete {}: {}", path.string(), error.message());
}

} // namespace

fs::path ContentFolder::stagingPath() const {
    return withExtension(m_folder, ".tmp");
}

fs::path ContentFolder::asidePath() const {
    return withExtension(m_folder, ".old");
}

bool ContentFolder::exists() const {
    std::error_code ignored;
    return fs::is_directory(m_folder, ignored);
}

foundation::Result<void> ContentFolder::prepareStaging() const {
    std::error_code error;
    fs::remove_all(stagingPath(), error);
    if (!error)
        fs::create_directories(stagingPath(), error);
    if (error)
        return foundation::Error("prepare " + stagingPath().string() + ": " + error.message());
    return {};
}

void ContentFolder::discardStaging() const {
    removeAll(stagingPath());
}

foundation::Result<void> ContentFolder::install(const std::function<void()>& oldRemoved) const {
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone also counts as old
    // content and is moved aside.
    const bool hadOld = fs::exists(fs::symlink_status(m_folder, error));
    if (hadOld) {
        removeAll(asidePath()); // left by an install that was cut short
        fs::rename(m_folder, asidePath(), error);
        if (error)
            return foundation::Error("move " + m_folder.string() + " aside: " + error.message());
    }
    // Runs also when there was no old folder, but not when moving it aside failed.
    if (oldRemoved)
        oldRemoved();
    fs::rename(stagingPath(), m_folder, error);
    if (error) {
        std::string reason = "move " + stagingPath().string() + " into place: " + error.message();
        if (hadOld) {
            std::error_code back;
            fs::rename(asidePath(), m_folder, back);
            if (back)
                foundation::logf("content: could not put {} back: {}", m_folder.string(), back.message());
        }
        return foundation::Error(reason);
    }
    // The old content is deleted only now, because until the new folder is in place it is the way
    // back.
    if (hadOld)
        removeAll(asidePath());
    return {};
}

} // namespace packs
