/*
 * Chooses the home folder and creates folders on request. The subfolder functions start from
 * home(), which takes the folder given to setHome() or else the environment's, and then create
 * their own folder under it. The choice is not cached, so a later setHome() or a changed
 * environment variable shows up at the next call.
 */
#include "platform/foundation/Sandbox.h"

#include "platform/foundation/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <sys/stat.h>

namespace foundation {
namespace {

std::mutex sandboxMutex;
std::filesystem::path chosenHome; // guarded by sandboxMutex; empty: from the environment

std::filesystem::path homeFromEnvironment() {
    // A variable set to an empty string counts as unset, so the next candidate is tried.
    if (const char* home = std::getenv("ORVELLE_HOME"); home && *home)
        return home;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "orvelle";
    if (const char* user = std::getenv("HOME"); user && *user)
        return std::filesystem::path(user) / ".local/share/orvelle";
    return std::filesystem::temp_directory_path() / "orvelle";
}

// Makes every missing folder of path, each with mode 0700 (whatever the umask), so that
// none of the program's folders is readable by others.
std::filesystem::path ensureFolder(std::filesystem::path path) {
    std::filesystem::path prefix;
    // For /a/b the prefix grows as /, /a, /a/b; a part that already exists gives EEXIST and the
    // walk goes on.
    for (const auto& part : path) {
        prefix /= part;
        if (::mkdir(prefix.c_str(), 0700) == 0) {
            if (::chmod(prefix.c_str(), 0700) != 0)
                logf("set mode of folder {}: {}", prefix.string(), std::strerror(errno));
        } else if (errno != EEXIST) {
            logf("create folder {}: {}", prefix.string(), std::strerror(errno));
            // Deeper folders would fail too; the path is still returned, so callers can get one
            // that does not exist.
            break;
        }
    }
    return path;
}

} // namespace

std::filesystem::path Sandbox::home() {
    std::lock_guard lock(sandboxMutex);
    return ensureFolder(chosenHome.empty() ? homeFromEnvironment() : chosenHome);
}

std::filesystem::path Sandbox::documentsPath() {
    return ensureFolder(home() / "Documents");
}

std::filesystem::path Sandbox::libraryPath() {
    return ensureFolder(home() / "Library");
}

std::filesystem::path Sandbox::preferencesPath() {
    return ensureFolder(home() / "Library/Preferences");
}

std::filesystem::path Sandbox::cachesPath() {
    return ensureFolder(home() / "Library/Caches");
}

std::filesystem::path Sandbox::tmpPath() {
    return ensureFolder(home() / "tmp");
}

void Sandbox::setHome(const std::filesystem::path& home) {
    std::lock_guard lock(sandboxMutex);
    chosenHome = home;
}

} // namespace foundation
