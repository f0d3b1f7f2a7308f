#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle {

// One folder of user data that sibling programs hand over: its name (also its folder's name in
// the migration document), its place relative to the program's home folder ("/Documents/..."),
// the total size and the files, relative to the folder and beginning with "/" (after
// unpacking, the unpacked files' full paths). Archived by class name as "KRMigrationEntry";
// destinationFolder, where the files lie once unpacked, is not archived. Main thread.
class KRMigrationEntry : public foundation::Archivable {
public:
    KRMigrationEntry() = default;
    // A decoded entry; a field of the wrong type is an Error.
    static foundation::Result<std::shared_ptr<KRMigrationEntry>>
    decoded(const foundation::Dictionary& fields);

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& sourceRelativeFolder() const { return m_sourceRelativeFolder; }
    void setSourceRelativeFolder(std::string folder) { m_sourceRelativeFolder = std::move(folder); }
    std::int64_t totalSize() const { return m_totalSize; }
    void setTotalSize(std::int64_t size) { m_totalSize = size; }
    const std::vector<std::string>& fileEntries() const { return m_fileEntries; }
    void setFileEntries(std::vector<std::string> entries) { m_fileEntries = std::move(entries); }
    const std::filesystem::path& destinationFolder() const { return m_destinationFolder; }
    void setDestinationFolder(std::filesystem::path folder) { m_destinationFolder = std::move(folder); }

    // Whether the entry still has to come over; always in the base class.
    virtual bool needsMigration() const { return true; }
    // Extensions (without the dot) left out when the entry is built from a folder.
    virtual std::vector<std::string> ignoredFileExtensions() const { return {}; }

    // The home folder's path followed by sourceRelativeFolder.
    std::filesystem::path sourceFolder() const;
    // sourceFolder followed by a file entry.
    std::filesystem::path fullPathWithFileEntry(std::string_view fileEntry) const;

    // An entry for the folder at directoryPath, or null when it is not an existing folder
    // inside the home folder: every regular, not hidden file under it (links resolved, files
    // that resolve outside the folder skipped) whose extension is not ignored.
    static std::shared_ptr<KRMigrationEntry>
    migrationEntryWithName(std::string name, const std::filesystem::path& directoryPath);
    // An entry for the one file at filePath (its full path as the only file entry), or null
    // when it is missing, a folder, or outside the home folder.
    static std::shared_ptr<KRMigrationEntry>
    migrationEntryWithFilePath(std::string name, const std::filesystem::path& filePath);

    std::string className() const override { return "KRMigrationEntry"; }
    foundation::Dictionary encode() const override;
    bool encodesNumberAsReference(std::string_view key) const override;

protected:
    // Fills the entry from the folder (see migrationEntryWithName); false when it is not one.
    bool fillFromDirectory(std::string name, const std::filesystem::path& directoryPath);
    bool fillFromFile(std::string name, const std::filesystem::path& filePath);
    // Reads the archived fields into this entry; a field of the wrong type is an Error.
    foundation::Result<void> decodeFields(const foundation::Dictionary& fields);

private:
    std::string m_name;
    std::string m_sourceRelativeFolder;
    std::int64_t m_totalSize = 0;
    std::vector<std::string> m_fileEntries;
    std::filesystem::path m_destinationFolder;
};

} // namespace orvelle
