#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace foundation {

// Writes Values into a keyed archive: a property list with "$archiver" "NSKeyedArchiver",
// "$version" 100000, "$top" (key to reference) and "$objects", the table every reference
// points into (its entry 0 is "$null", the null reference). Strings, numbers and data sit
// in the table as they are, dates as NSDate ("NS.time"), arrays as NSMutableArray and
// dictionaries as NSMutableDictionary ("NS.keys", "NS.objects"), null inside them as
// NSNull, and the application's objects by their className(), classHierarchy() and
// encode() (their numbers inline, unless encodesNumberAsReference() says otherwise).
// Equal strings, numbers, data and dates, and an object that several values share, are
// stored once. Used from one thread at a time.
class KeyedArchiver {
public:
    static constexpr std::size_t maximumDepth = 256;

    KeyedArchiver();
    ~KeyedArchiver();
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    // Adds value to the archive under key of its top level. Fails, leaving the archive
    // unusable, when the value nests deeper than maximumDepth or an object refers back to
    // itself through its fields.
    Result<void> encode(std::string_view key, const Value& value);

    // The archive as a property list value ({"CF$UID": n} dictionaries are its references).
    Value archive() const;
    // The archive as a binary property list.
    Result<Data> encodedData() const;

    // The common use: root under key, as a binary property list.
    static Result<Data> archivedData(const Value& root, std::string_view key = "data");
    // The same, written atomically to path with the file mode given.
    static Result<void> writeFile(const Value& root, const std::filesystem::path& path,
                                  std::string_view key = "data", unsigned mode = 0644);

private:
    class Encoder;
    std::unique_ptr<Encoder> m_encoder;
};

} // namespace foundation
