#pragma once

#include "migration/KRMigrationEntry.h"
#include "migration/KRSchemeData.h"
#include "platform/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle {

// The receiving side of the hand-over of recorded nights between sibling programs: the
// request to the sender, and the migration document it sends back (a ZIP archive of the
// entries' folders and their "entries.list"), unpacked into the temporary folder and moved
// into place. Configured by subclassing. Main thread.
class KRMigrationManager {
public:
    // Posted on the default centre after an import, without an object.
    static constexpr std::string_view didImportDataNotification = "KRMigrationManagerDidImportData";
    // The largest "entries.list" read from a document.
    static constexpr std::uint64_t maximumEntriesListSize = 16 * 1024 * 1024;

    virtual ~KRMigrationManager() = default;

    // This program's own migration scheme; none in the base class.
    virtual std::string migrationScheme() const { return {}; }
    // The schemes of the siblings that send to this program.
    virtual std::vector<std::string> supportedSchemes() const { return {}; }
    // The migration document's file name; the receiver checks only its extension.
    virtual std::string documentName() const { return "archive.migration"; }

    // Whether a program is registered for url: the desktop's scheme handlers.
    virtual bool canOpenURL(const std::string& url) const;

    // What the installed siblings announce on the named pasteboards of supportedSchemes() that
    // still has a night to bring over. An announcement that cannot be read, or that names
    // another scheme than its pasteboard, offers nothing.
    std::vector<std::shared_ptr<KRSchemeData>> availableMigrationData() const;

    // The request that asks the sender at scheme for the entries, in order:
    // "<scheme>://startMigration?entry=A&entry=B". Nothing without entries, or when the scheme
    // or a name holds anything but letters, digits, ".", "_" and "-" (names are not escaped).
    static std::optional<std::string>
    startMigrationURL(std::string_view scheme, const std::vector<std::shared_ptr<KRMigrationEntry>>& entries);

    // Unpacks the document into the folder "migration" of the temporary folder (made anew)
    // and reads its "entries.list": the entries, each with destinationFolder set to its
    // unpacked folder and its file entries to the unpacked files' full paths. A document that
    // is no ZIP archive, holds a member that would land outside the folder, or has no
    // readable "entries.list" is an Error.
    foundation::Result<std::vector<std::shared_ptr<KRMigrationEntry>>>
    processMigrationArchive(const std::filesystem::path& document) const;

    // Moves every unpacked night that is not here yet to its place in the home folder and
    // posts didImportDataNotification; the names moved. Only a StatEntry is taken, named like
    // the engine names nights (digits, optionally "." and digits), from
    // "/Documents/stat/<name>", whose unpacked folder is a real folder inside the unpack folder
    // holding only regular files; a night already here is never replaced. Each entry passed
    // over or failing is logged and the next follows.
    std::vector<std::string>
    importEntries(const std::vector<std::shared_ptr<KRMigrationEntry>>& entries) const;

    // The folder documents are unpacked into.
    static std::filesystem::path unpackFolder();
};

} // namespace orvelle
