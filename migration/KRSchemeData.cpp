/*
 * Carries a program's offer through a keyed archive and back. On the way out, serialize() archives
 * a copy of the object under "root", and encode() supplies its fields. On the way in,
 * deserialize() hands the bytes and registry() to the unarchiver, which builds objects through the
 * decoders registered there. KRSchemeData::decoded() expects its list to hold finished entry
 * objects, not their raw fields. Failures come back as Result errors, so a caller gets a whole
 * object or none.
 */
#include "migration/KRSchemeData.h"

#include "migration/RecordFields.h"
#include "migration/StatEntry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <fmt/format.h>

namespace orvelle {
namespace {

constexpr std::string_view rootKey = "root";

// Adapts T::decoded, which returns a pointer to its own type, to the registry's common signature:
// an error passes through unchanged, a success is upcast to Archivable.
template <typename T>
foundation::ArchiveClassRegistry::Decoder decoderOf() {
    return [](const foundation::Dictionary& fields)
               -> foundation::Result<std::shared_ptr<foundation::Archivable>> {
        auto decoded = T::decoded(fields);
        if (!decoded)
            return decoded.error();
        return std::shared_ptr<foundation::Archivable>(std::move(*decoded));
    };
}

} // namespace

KRSchemeData::KRSchemeData(std::string scheme, std::string title,
                           std::vector<std::shared_ptr<KRMigrationEntry>> entries)
    : m_scheme(std::move(scheme)), m_title(std::move(title)), m_entries(std::move(entries)) {}

foundation::Result<std::shared_ptr<KRSchemeData>>
KRSchemeData::decoded(const foundation::Dictionary& fields) {
    auto scheme = recordText(fields, "scheme");
    if (!scheme)
        return scheme.error();
    auto title = recordText(fields, "title");
    if (!title)
        return title.error();
    std::vector<std::shared_ptr<KRMigrationEntry>> entries;
    // A missing "entries" reads as null and gives an empty list, just as a missing "scheme" or
    // "title" gives an empty text; a value of another type is an error.
    const foundation::Value& list = fields["entries"];
    if (!list.isNull()) {
        if (!list.array())
            return foundation::Error("KRSchemeData \"entries\" is not a list");
        for (const foundation::Value& element : *list.array()) {
            // One element that is not an entry fails the whole record instead of being skipped, so
            // the receiver does not take a partial list for the full offer.
            auto entry = element.objectAs<KRMigrationEntry>();
            if (!entry)
                return foundation::Error("KRSchemeData \"entries\" holds something other than an entry");
            entries.push_back(std::move(entry));
        }
    }
    return std::make_shared<KRSchemeData>(std::move(*scheme), std::move(*title), std::move(entries));
}

// The three keys have to match those decoded() reads. A renamed key would not fail there but come
// back as an empty text or list.
foundation::Dictionary KRSchemeData::encode() const {
    foundation::Array entries;
    entries.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        entries.emplace_back(std::shared_ptr<foundation::Archivable>(entry));
    return foundation::Dictionary{{"scheme", m_scheme}, {"title", m_title}, {"entries", std::move(entries)}};
}

foundation::Result<foundation::Data> KRSchemeData::serialize() const {
    // The copy shares the entries; the archive stores objects by shared pointer.
    return foundation::KeyedArchiver::archivedData(foundation::Value(std::make_shared<KRSchemeData>(*this)),
                                                   rootKey);
}

foundation::Result<std::shared_ptr<KRSchemeData>>
KRSchemeData::deserialize(std::span<const std::uint8_t> data) {
    auto root = foundation::KeyedUnarchiver::unarchivedValue(data, rootKey, registry());
    if (!root)
        return root.error().withContext("read migration records");
    // The root may be a valid object of another registered class, such as a lone StatEntry, so its
    // type is checked separately from the reading.
    auto schemeData = root->objectAs<KRSchemeData>();
    if (!schemeData)
        return foundation::Error("read migration records: the root is not a KRSchemeData");
    return schemeData;
}

const foundation::ArchiveClassRegistry& KRSchemeData::registry() {
    // The registration sits in a constructor so that the static below runs it once, on the first
    // call, and the returned reference stays valid afterwards. A new entry class needs its own
    // line here to be readable.
    struct Records {
        Records() {
            registry.registerClass("KRSchemeData", decoderOf<KRSchemeData>());
            registry.registerClass("KRMigrationEntry", decoderOf<KRMigrationEntry>());
            registry.registerClass("StatEntry", decoderOf<StatEntry>());
        }
        foundation::ArchiveClassRegistry registry;
    };
    static const Records migrationRecords;
    return migrationRecords.registry;
}

} // namespace orvelle
