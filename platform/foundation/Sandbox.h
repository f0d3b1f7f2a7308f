#pragma once

#include <filesystem>

namespace foundation {

// The program's home folder and its standard subfolders: Documents (the user's data),
// Library (preferences), Library/Caches and tmp. The home is $ORVELLE_HOME, else
// $XDG_DATA_HOME/orvelle, else ~/.local/share/orvelle. Folders are made (mode 0700) when
// first asked for. Safe from any thread.
class Sandbox {
public:
    static std::filesystem::path home();
    static std::filesystem::path documentsPath();
    static std::filesystem::path libraryPath();
    static std::filesystem::path preferencesPath(); // Library/Preferences
    static std::filesystem::path cachesPath();      // Library/Caches
    static std::filesystem::path tmpPath();

    // Uses `home` from now on (tools given --home, tests); an empty path returns to the
    // environment's choice.
    static void setHome(const std::filesystem::path& home);
};

} // namespace foundation
