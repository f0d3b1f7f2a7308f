#include "migration/KRMigrationManager.h"

#include "migration/StatEntry.h"
#include "platform/device/NamedPasteboard.h"
#include "platform/device/SchemeRegistry.h"
#include "platform/foundation/FileName.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/ZipArchive.h"

#include <fcntl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace orvelle {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view entriesListName = "entries.list";

// Room for years of nights: thousands of folders of a few files each.
net::ZipLimits documentLimits() {
    net::ZipLimits limits;
    limits.maxEntries = 200'000;
    limits.maxTotalSize = std::uint64_t(64) << 30;
    return limits;
}

bool isRequestName(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    });
}

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A night folder's name as the engine writes it: digits, or digits, "." and digits.
bool isNightName(std::string_view name) {
    if (!foundation::isPlainFileName(name))
        return false;
    auto dot = name.find('.');
    if (dot == std::string_view::npos)
        return isDigits(name);
    return isDigits(name.substr(0, dot)) && isDigits(name.substr(dot + 1));
}

// Whether folder is a real folder (not a link) that holds only regular files.
bool holdsOnlyRegularFiles(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error)))
        return false;
    for (fs::directory_iterator item(folder, error), end; !error && item != end; item.increment(error)) {
        if (!fs::is_regular_file(item->symlink_status(error)))
            return false;
    }
    return !error;
}

// Moves the folder to destination, never over anything already there; across file systems
// by copying and removing the original.
foundation::Result<void> moveFolder(const fs::path& folder, const fs::path& destination) {
    if (::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    int failure = errno;
    if (failure != EXDEV)
        return foundation::Error(
            fmt::format("move {} to {}: {}", folder.string(), destination.string(), std::strerror(failure)));
    std::error_code error;
    if (fs::exists(fs::symlink_status(destination, error)))
        return foundation::Error(fmt::format("move to {}: it exists", destination.string()));
    fs::copy(folder, destination, fs::copy_options::recursive, error);
    if (error) {
        fs::remove_all(destination, error);
        return foundation::Error(
            fmt::format("copy {} to {}: {}", folder.string(), destination.string(), error.message()));
    }
    fs::remove_all(folder, error);
    return {};
}

} // namespace

bool KRMigrationManager::canOpenURL(const std::string& url) const {
    return device::SchemeRegistry::canOpen(url);
}

std::vector<std::shared_ptr<KRSchemeData>> KRMigrationManager::availableMigrationData() const {
    std::vector<std::shared_ptr<KRSchemeData>> found;
    for (const std::string& scheme : supportedSchemes()) {
        auto pasteboard = device::NamedPasteboard::find(scheme);
        if (!pasteboard || !canOpenURL(fmt::format("{}://test", scheme)))
            continue;
        auto data = pasteboard->data(scheme);
        if (!data)
            continue;
        auto announced = KRSchemeData::deserialize(*data);
        if (!announced) {
            foundation::logf("migration: the announcement of {}: {}", scheme, announced.error().message());
            continue;
        }
        if ((*announced)->scheme() != scheme)
            continue;
        const auto& entries = (*announced)->entries();
        if (std::any_of(entries.begin(), entries.end(),
                        [](const auto& entry) { return entry->needsMigration(); }))
            found.push_back(std::move(*announced));
    }
    return found;
}

std::optional<std::string>
KRMigrationManager::startMigrationURL(std::string_view scheme,
                                      const std::vector<std::shared_ptr<KRMigrationEntry>>& entries) {
    if (entries.empty() || !isRequestName(scheme) || scheme.find_first_of("._") != std::string_view::npos)
        return std::nullopt;
    std::string url = fmt::format("{}://startMigration?", scheme);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i] || !isRequestName(entries[i]->name()))
            return std::nullopt;
        url += fmt::format("{}entry={}", i == 0 ? "" : "&", entries[i]->name());
    }
    return url;
}

fs::path KRMigrationManager::unpackFolder() {
    return foundation::Sandbox::tmpPath() / "migration";
}

foundation::Result<std::vector<std::shared_ptr<KRMigrationEntry>>>
KRMigrationManager::processMigrationArchive(const fs::path& document) const {
    fs::path folder = unpackFolder();
    std::error_code error;
    fs::remove_all(folder, error);
    if (!fs::create_directories(folder, error) || error)
        return foundation::Error(fmt::format("make {}: {}", folder.string(), error.message()));

    auto archive = net::ZipArchive::open(document, documentLimits());
    if (!archive)
        return archive.error().withContext("open migration document");
    if (auto extracted = archive->extractTo(folder); !extracted)
        return extracted.error().withContext("unpack migration document");

    // The list is read from the archive itself, never through the unpacked tree.
    net::ZipLimits listLimits = documentLimits();
    listLimits.maxEntrySize = maximumEntriesListSize;
    auto listArchive = net::ZipArchive::open(document, listLimits);
    if (!listArchive)
        return listArchive.error().withContext("open migration document");
    auto list = listArchive->read(entriesListName);
    if (!list)
        return list.error().withContext("read entries.list");
    auto schemeData = KRSchemeData::deserialize(*list);
    if (!schemeData)
        return schemeData.error();

    std::vector<std::shared_ptr<KRMigrationEntry>> entries = (*schemeData)->entries();
    for (const auto& entry : entries) {
        fs::path destination =
            foundation::isPlainFileName(entry->name()) ? folder / entry->name() : fs::path();
        entry->setDestinationFolder(destination);
        std::vector<std::string> files;
        for (const std::string& file : entry->fileEntries())
            files.push_back(destination.string() + file);
        entry->setFileEntries(std::move(files));
    }
    return entries;
}

std::vector<std::string>
KRMigrationManager::importEntries(const std::vector<std::shared_ptr<KRMigrationEntry>>& entries) const {
    std::vector<std::string> moved;
    fs::path folder = unpackFolder();
    for (const auto& entry : entries) {
        auto night = std::dynamic_pointer_cast<StatEntry>(entry);
        if (!night || !isNightName(night->name()) ||
            night->sourceRelativeFolder() != "/Documents/stat/" + night->name() ||
            night->destinationFolder() != folder / night->name()) {
            foundation::logf("error: migration entry \"{}\" is not a night folder; passed over",
                             entry ? entry->name() : std::string());
            continue;
        }
        if (!night->needsMigration())
            continue;
        if (!holdsOnlyRegularFiles(night->destinationFolder())) {
            foundation::logf("error: migration entry \"{}\" did not unpack to a folder of files",
                             night->name());
            continue;
        }
        std::error_code error;
        fs::create_directories(night->sourceFolder().parent_path(), error);
        if (auto done = moveFolder(night->destinationFolder(), night->sourceFolder()); !done) {
            foundation::logf("error: {}", done.error().message());
            continue;
        }
        moved.push_back(night->name());
    }
    foundation::NotificationCenter::defaultCenter().post(std::string(didImportDataNotification));
    return moved;
}

} // namespace orvelle
