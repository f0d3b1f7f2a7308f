#pragma once

#include "migration/KRMigrationEntry.h"
#include "platform/foundation/ArchiveClassRegistry.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace orvelle {

// What one program offers to its siblings: its migration URL scheme, its display name and the
// folders it can hand over. Travels as a keyed archive under the top key "root", on a named
// pasteboard and as the migration document's "entries.list"; archived as "KRSchemeData".
// Main thread.
class KRSchemeData : public foundation::Archivable {
public:
    KRSchemeData() = default;
    KRSchemeData(std::string scheme, std::string title,
                 std::vector<std::shared_ptr<KRMigrationEntry>> entries);
    static foundation::Result<std::shared_ptr<KRSchemeData>> decoded(const foundation::Dictionary& fields);

    const std::string& scheme() const { return m_scheme; }
    const std::string& title() const { return m_title; }
    const std::vector<std::shared_ptr<KRMigrationEntry>>& entries() const { return m_entries; }
    void setEntries(std::vector<std::shared_ptr<KRMigrationEntry>> entries) {
        m_entries = std::move(entries);
    }

    // The keyed archive of this object.
    foundation::Result<foundation::Data> serialize() const;
    // The object read from a keyed archive that comes from another program: only this class,
    // KRMigrationEntry and StatEntry (and standard lists, texts and numbers) are read, every
    // field's type is checked, and the root must be a KRSchemeData.
    static foundation::Result<std::shared_ptr<KRSchemeData>> deserialize(std::span<const std::uint8_t> data);

    // The decoders of the migration records and nothing else.
    static const foundation::ArchiveClassRegistry& registry();

    std::string className() const override { return "KRSchemeData"; }
    foundation::Dictionary encode() const override;

private:
    std::string m_scheme;
    std::string m_title;
    std::vector<std::shared_ptr<KRMigrationEntry>> m_entries;
};

} // namespace orvelle
