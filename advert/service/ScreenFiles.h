#pragma once

#include "platform/foundation/Result.h"

#include <filesystem>
#include <string_view>

namespace advert {

// The file operations of the promotional screens' folders, each result checked; errors name
// the paths and the reason. Safe from any thread.
class ScreenFiles {
public:
    // Copies a regular file, never over an existing one.
    static foundation::Result<void> copyFile(const std::filesystem::path& from,
                                             const std::filesystem::path& to);
    // Renames a file or folder; fails when anything is at `to` already (an empty folder too).
    static foundation::Result<void> moveNoReplace(const std::filesystem::path& from,
                                                  const std::filesystem::path& to);
    // Removes a file or a folder with everything in it; nothing there is no error.
    static foundation::Result<void> removeAll(const std::filesystem::path& path);
    // Makes a folder and its parents; an existing folder is no error.
    static foundation::Result<void> makeFolders(const std::filesystem::path& path);
    // Whether anything (a broken link included) is at path.
    static bool exists(const std::filesystem::path& path);
    // Whether a stored name is a file name of its own: no folder part, not "." or "..".
    static bool isLeafName(std::string_view name);
};

} // namespace advert
