/*
 * Describes a folder or a single file of user data and converts that description to and from
 * archived fields. The static makers create an entry and fill it from disk, returning null when
 * that fails, while decoded fills one from a dictionary that encode could have written. Places are
 * kept relative to the home folder, and sourceFolder puts the current home in front again, so an
 * entry can be read under a different home. The fill and decode methods work on local values and
 * store them in the members last, so a failure leaves the entry as it was.
 */
#include "migration/KRMigrationEntry.h"

#include "migration/RecordFields.h"
#include "platform/foundation/Sandbox.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <system_error>

namespace orvelle {
namespace {

namespace fs = std::filesystem;

// path with the leading folder removed, as a "/..." text, or nothing when path is not inside
// folder (both already absolute and normal).
std::optional<std::string> relativeTo(const fs::path& path, const fs::path& folder) {
    // Compares whole path components, so "/home/ab" is not taken to be inside "/home/a". For the
    // folder "/home/a", "/home/a/Documents/stat" gives "/Documents/stat" and the folder itself
    // gives "".
    auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    if (folderEnd != folder.end())
        return std::nullopt;
    std::string relative;
    for (; pathAt != path.end(); ++pathAt) {
        // A path that ends in a slash has an empty last component, which would add a stray "/".
        if (pathAt->empty())
            continue;
        relative += "/" + pathAt->string();
    }
    return relative;
}

fs::path normalHome() {
    std::error_code error;
    // The paths compared with home have their links resolved, so home needs the same, or a linked
    // home would match none of them. If that fails, the path is tidied as text alone.
    fs::path home = fs::weakly_canonical(foundation::Sandbox::home(), error);
    return error ? foundation::Sandbox::home().lexically_normal() : home;
}

} // namespace

foundation::Result<std::shared_ptr<KRMigrationEntry>>
KRMigrationEntry::decoded(const foundation::Dictionary& fields) {
    auto entry = std::make_shared<KRMigrationEntry>();
    if (auto read = entry->decodeFields(fields); !read)
        return read.error().withContext("KRMigrationEntry");
    return entry;
}

foundation::Result<void> KRMigrationEntry::decodeFields(const foundation::Dictionary& fields) {
    auto name = recordText(fields, "entryName");
    if (!name)
        return name.error();
    auto folder = recordText(fields, "SourcePathKey");
    if (!folder)
        return folder.error();
    const foundation::Value& size = fields["TotalSizeKey"];
    // A null size is accepted and is stored as 0 below; any other value has to be a whole number.
    if (!size.isNull() && !size.integer())
        return foundation::Error("\"TotalSizeKey\" is not a whole number");
    const foundation::Value& files = fields["FileEntries"];
    std::vector<std::string> fileEntries;
    if (!files.isNull()) {
        if (!files.array())
            return foundation::Error("\"FileEntries\" is not a list");
        for (const foundation::Value& file : *files.array()) {
            if (!file.string())
                return foundation::Error("\"FileEntries\" holds something other than a text");
            fileEntries.push_back(*file.string());
        }
    }
    // Nothing is stored before this point, so an Error from the checks above leaves the entry
    // unchanged.
    m_name = std::move(*name);
    m_sourceRelativeFolder = std::move(*folder);
    m_totalSize = size.integer().value_or(0);
    m_fileEntries = std::move(fileEntries);
    return {};
}

foundation::Dictionary KRMigrationEntry::encode() const {
    foundation::Array files;
    files.reserve(m_fileEntries.size());
    for (const std::string& file : m_fileEntries)
        files.emplace_back(file);
    return foundation::Dictionary{{"entryName", m_name},
                                  {"SourcePathKey", m_sourceRelativeFolder},
                                  {"TotalSizeKey", static_cast<long long>(m_totalSize)},
                                  {"FileEntries", std::move(files)}};
}

bool KRMigrationEntry::encodesNumberAsReference(std::string_view key) const {
    return key == "TotalSizeKey";
}

fs::path KRMigrationEntry::sourceFolder() const {
    // Joined as text because the relative folder begins with "/": the path operator would take it
    // for an absolute path and drop the home folder.
    return fs::path(foundation::Sandbox::home().string() + m_sourceRelativeFolder);
}

fs::path KRMigrationEntry::fullPathWithFileEntry(std::string_view fileEntry) const {
    // File entries begin with "/" too, so they are appended as text for the same reason.
    return fs::path(sourceFolder().string() + std::string(fileEntry));
}

std::shared_ptr<KRMigrationEntry> KRMigrationEntry::migrationEntryWithName(std::string name,
                                                                           const fs::path& directoryPath) {
    auto entry = std::make_shared<KRMigrationEntry>();
    return entry->fillFromDirectory(std::move(name), directoryPath) ? entry : nullptr;
}

std::shared_ptr<KRMigrationEntry> KRMigrationEntry::migrationEntryWithFilePath(std::string name,
                                                                               const fs::path& filePath) {
    auto entry = std::make_shared<KRMigrationEntry>();
    return entry->fillFromFile(std::move(name), filePath) ? entry : nullptr;
}

bool KRMigrationEntry::fillFromDirectory(std::string name, const fs::path& directoryPath) {
    std::error_code error;
    fs::path folder = fs::canonical(directoryPath, error);
    if (error || !fs::is_directory(folder, error))
        return false;
    auto relativeFolder = relativeTo(folder, normalHome());
    if (!relativeFolder)
        return false;

    // The call is virtual, so a derived class that fills itself through this method applies its
    // own list.
    std::vector<std::string> ignored = ignoredFileExtensions();
    std::vector<std::string> files;
    std::int64_t total = 0;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        const fs::directory_entry& item = *walk;
        // Hidden items are left out, and a hidden folder is not entered either, so "/.cache/a.txt"
        // does not appear although "a.txt" itself is not hidden.
        if (item.path().filename().string().starts_with(".")) {
            if (item.is_directory(error))
                walk.disable_recursion_pending();
            continue;
        }
        // Kept apart from error, which steers the loop: a single file that cannot be read is
        // passed over and the walk goes on.
        std::error_code fileError;
        if (!item.is_regular_file(fileError))
            continue;
        std::string extension = item.path().extension().string();
        // extension() keeps the dot while the ignored list has none, hence substr(1). The test for
        // empty comes first because substr(1) throws on an empty text.
        if (!extension.empty() &&
            std::find(ignored.begin(), ignored.end(), extension.substr(1)) != ignored.end())
            continue;
        // is_regular_file follows links, so a link to a file gets this far. Resolving it shows
        // where the file really lies, and relativeTo then refuses a target outside the folder.
        fs::path resolved = fs::canonical(item.path(), fileError);
        if (fileError || resolved.empty())
            continue;
        auto relative = relativeTo(resolved, folder);
        if (!relative || relative->empty())
            continue;
        auto size = fs::file_size(resolved, fileError);
        if (fileError)
            continue;
        total += static_cast<std::int64_t>(size);
        files.push_back(std::move(*relative));
    }
    m_name = std::move(name);
    m_sourceRelativeFolder = std::move(*relativeFolder);
    m_totalSize = total;
    m_fileEntries = std::move(files);
    return true;
}

bool KRMigrationEntry::fillFromFile(std::string name, const fs::path& filePath) {
    std::error_code error;
    fs::path file = fs::canonical(filePath, error);
    if (error || fs::is_directory(file, error))
        return false;
    auto size = fs::file_size(file, error);
    if (error)
        return false;
    // The parent folder is what gets stored: for "Documents/a.txt" under home the relative folder
    // is "/Documents". A file directly in home gives "".
    auto relativeFolder = relativeTo(file.parent_path(), normalHome());
    if (!relativeFolder)
        return false;
    m_name = std::move(name);
    m_sourceRelativeFolder = std::move(*relativeFolder);
    m_totalSize = static_cast<std::int64_t>(size);
    m_fileEntries = {file.string()};
    return true;
}

} // namespace orvelle
