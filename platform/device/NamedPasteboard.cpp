/*
 * Keeps pasteboard data as files on disk. folderOf checks a name and builds its path for both find
 * and create, and the object they return holds only that path. Two objects of the same name
 * therefore work on the same files.
 */
#include "platform/device/NamedPasteboard.h"

#include "platform/foundation/File.h"
#include "platform/foundation/FileName.h"

#include <fmt/format.h>

#include <cstdlib>
#include <system_error>

namespace device {

namespace fs = std::filesystem;

std::optional<fs::path> NamedPasteboard::folderOf(std::string_view name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The name becomes part of a path, so it is checked before any path is built from it.
    if (!runtime || !*runtime || !foundation::isPlainFileName(name))
        return std::nullopt;
    return fs::path(runtime) / "orvelle" / "pasteboards" / std::string(name);
}

std::optional<NamedPasteboard> NamedPasteboard::find(std::string_view name) {
    auto folder = folderOf(name);
    std::error_code error;
    // symlink_status does not follow links, so a link is not taken for a pasteboard; a missing
    // folder fails the same test.
    if (!folder || !fs::is_directory(fs::symlink_status(*folder, error)))
        return std::nullopt;
    return NamedPasteboard(*folder);
}

foundation::Result<NamedPasteboard> NamedPasteboard::create(std::string_view name) {
    auto folder = folderOf(name);
    if (!folder)
        return foundation::Error(
            fmt::format("pasteboard \"{}\": no XDG_RUNTIME_DIR or not a plain name", name));
    std::error_code error;
    // Outermost first, because create_directory makes one level at a time.
    for (fs::path part : {folder->parent_path().parent_path(), folder->parent_path(), *folder}) {
        // True only when the folder was made now, so an existing one keeps its permissions.
        if (fs::create_directory(part, error))
            fs::permissions(part, fs::perms::owner_all, error);
        if (error || !fs::is_directory(fs::symlink_status(part, error)))
            return foundation::Error(fmt::format("pasteboard \"{}\": cannot make {}", name, part.string()));
    }
    return NamedPasteboard(*folder);
}

std::optional<foundation::Data> NamedPasteboard::data(std::string_view type) const {
    if (!foundation::isPlainFileName(type))
        return std::nullopt;
    auto read = foundation::File::read(m_folder / std::string(type), maximumDataSize);
    if (!read)
        return std::nullopt;
    return std::move(*read);
}

foundation::Result<void> NamedPasteboard::setData(std::string_view type, const foundation::Data& data) {
    // The type becomes a file name, so it obeys the same rule as the pasteboard's name.
    if (!foundation::isPlainFileName(type))
        return foundation::Error(fmt::format("pasteboard type \"{}\" is not a plain name", type));
    return foundation::File::writeAtomically(m_folder / std::string(type), data, 0600);
}

} // namespace device
