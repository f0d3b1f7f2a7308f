#include "platform/foundation/Sandbox.h"

#include "platform/foundation/Log.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace foundation {
namespace {

std::mutex sandboxMutex;
std::filesystem::path chosenHome; // guarded by sandboxMutex; empty: from the environment

std::filesystem::path homeFromEnvironment() {
    if (const char* home = std::getenv("ORVELLE_HOME"); home && *home)
        return home;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "orvelle";
    if (const char* user = std::getenv("HOME"); user && *user)
        return std::filesystem::path(user) / ".local/share/orvelle";
    return std::filesystem::temp_directory_path() / "orvelle";
}

std::filesystem::path ensureFolder(std::filesystem::path path) {
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
        std::filesystem::create_directories(path, error);
        if (error)
            logf("create folder {}: {}", path.string(), error.message());
        else
            std::filesystem::permissions(path, std::filesystem::perms::owner_all, error);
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
