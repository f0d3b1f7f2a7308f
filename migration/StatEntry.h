#pragma once

#include "migration/KRMigrationEntry.h"

namespace orvelle {

// The entry of one night folder (Documents/stat/<night>), archived as "StatEntry". A night
// still has to come over while no folder stands at its place here; noise clips (".wav") are
// not sent.
class StatEntry : public KRMigrationEntry {
public:
    StatEntry() = default;
    static foundation::Result<std::shared_ptr<StatEntry>> decoded(const foundation::Dictionary& fields);

    // The entry of a night folder, or null (see KRMigrationEntry::migrationEntryWithName).
    static std::shared_ptr<StatEntry> migrationEntryWithName(std::string name,
                                                             const std::filesystem::path& directoryPath);

    bool needsMigration() const override;
    std::vector<std::string> ignoredFileExtensions() const override { return {"wav"}; }

    std::string className() const override { return "StatEntry"; }
    std::vector<std::string> classHierarchy() const override {
        return {"StatEntry", "KRMigrationEntry", "NSObject"};
    }
};

} // namespace orvelle
