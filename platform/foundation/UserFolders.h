#pragma once

#include <filesystem>
#include <string_view>

namespace foundation {

// The user's standard folders (music, pictures): the folder the environment variable
// `override` names when it is set; else the one user-dirs.dirs ($XDG_CONFIG_HOME, else
// ~/.config) gives under `xdgKey` ("XDG_MUSIC_DIR"), with $HOME expanded; else `fallback`
// in the home folder ("Music"). Safe from any thread.
std::filesystem::path userFolder(std::string_view override, std::string_view xdgKey,
                                 std::string_view fallback);

} // namespace foundation
