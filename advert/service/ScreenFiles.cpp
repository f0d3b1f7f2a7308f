/*
 * Wraps file system calls so that a failure comes back as a Result with a readable message instead
 * of an exception. The functions share no state; each makes its call, checks the outcome and
 * reports it.
 */
#include "advert/service/ScreenFiles.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace advert {

namespace fs = std::filesystem;

foundation::Result<void> ScreenFiles::copyFile(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // With copy_options::none an existing target is an error; a plain false without an error code
    // is reported as "not copied".
    if (!fs::copy_file(from, to, fs::copy_options::none, error) || error)
        return foundation::Error(fmt::format("copy {} to {}: {}", from.string(), to.string(),
                                             error ? error.message() : "not copied"));
    return {};
}

foundation::Result<void> ScreenFiles::moveNoReplace(const fs::path& from, const fs::path& to) {
    // The kernel tests for the target and renames in one step, so nothing can slip in between. A
    // move to another file system fails rather than copying.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        return foundation::Error(
            fmt::format("move {} to {}: {}", from.string(), to.string(), std::strerror(errno)));
    return {};
}

foundation::Result<void> ScreenFiles::removeAll(const fs::path& path) {
    std::error_code error;
    fs::remove_all(path, error);
    if (error)
        return foundation::Error(fmt::format("remove {}: {}", path.string(), error.message()));
    return {};
}

foundation::Result<void> ScreenFiles::makeFolders(const fs::path& path) {
    std::error_code error;
    fs::create_directories(path, error);
    // create_directories returns false for a folder already there, so this test decides instead.
    if (error || !fs::is_directory(path, error))
        return foundation::Error(fmt::format("make the folder {}: {}", path.string(),
                                             error ? error.message() : "something else is there"));
    return {};
}

bool ScreenFiles::exists(const fs::path& path) {
    std::error_code error;
    // symlink_status does not follow the link, which is how a broken one still counts.
    return fs::exists(fs::symlink_status(path, error));
}

bool ScreenFiles::isLeafName(std::string_view name) {
    // System calls stop at a NUL, so "a\0b" would otherwise name "a".
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace advert
