/*
 * Works the folder out afresh on each call from the environment and at most one small file,
 * keeping no state between calls; it does not check that the resulting folder exists.
 */
#include "platform/foundation/UserFolders.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace foundation {
namespace {

// KEY="$HOME/Music" from user-dirs.dirs, with $HOME expanded.
std::optional<std::filesystem::path> xdgFolder(const std::filesystem::path& home, std::string_view xdgKey) {
    std::filesystem::path config;
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome && *configHome)
        config = configHome;
    else
        config = home / ".config";
    std::ifstream file(config / "user-dirs.dirs");
    // The "=" stops a key from matching a longer one that begins the same way: "XDG_MUSIC_DIR="
    // does not match "XDG_MUSIC_DIR_OLD=...".
    std::string key = std::string(xdgKey) + "=";
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // For "$HOME/Music", substr(5) is "/Music". relative_path() drops the slash, since joining
        // home with an absolute path would discard home.
        if (value.rfind("$HOME", 0) == 0)
            return home / std::filesystem::path(value.substr(5)).relative_path();
        // A relative or empty value is passed over and the scan goes on to later lines.
        if (!value.empty() && value.front() == '/')
            return std::filesystem::path(value);
    }
    return std::nullopt;
}

} // namespace

std::filesystem::path userFolder(std::string_view override, std::string_view xdgKey,
                                 std::string_view fallback) {
    if (const char* chosen = std::getenv(std::string(override).c_str()); chosen && *chosen)
        return chosen;
    const char* homeVariable = std::getenv("HOME");
    std::filesystem::path home = homeVariable && *homeVariable ? homeVariable : "/";
    if (auto folder = xdgFolder(home, xdgKey))
        return *folder;
    return home / fallback;
}

} // namespace foundation
