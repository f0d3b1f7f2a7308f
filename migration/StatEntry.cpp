/*
 * Builds night entries in two ways, from archived fields on the receiving side and from a folder
 * on the sending side, and tells whether a night is still absent here.
 */
#include "migration/StatEntry.h"

#include <system_error>

namespace orvelle {

foundation::Result<std::shared_ptr<StatEntry>> StatEntry::decoded(const foundation::Dictionary& fields) {
    auto entry = std::make_shared<StatEntry>();
    if (auto read = entry->decodeFields(fields); !read)
        return read.error().withContext("StatEntry");
    return entry;
}

std::shared_ptr<StatEntry> StatEntry::migrationEntryWithName(std::string name,
                                                             const std::filesystem::path& directoryPath) {
    auto entry = std::make_shared<StatEntry>();
    return entry->fillFromDirectory(std::move(name), directoryPath) ? entry : nullptr;
}

// symlink_status does not follow links, so a link whose target is gone still counts as present.
// The error_code form keeps a failed lookup from throwing.
bool StatEntry::needsMigration() const {
    std::error_code error;
    return !std::filesystem::exists(std::filesystem::symlink_status(sourceFolder(), error));
}

} // namespace orvelle
