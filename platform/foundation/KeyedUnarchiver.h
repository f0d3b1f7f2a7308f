#pragma once

#include "platform/foundation/ArchiveClassRegistry.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// Reads keyed archives, binary or XML, back into Values. The standard classes decode to
// Values: NSDictionary and NSArray (and their mutable kinds), NSSet and NSOrderedSet as
// arrays, NSString, NSNumber, NSDate, NSData, NSNull as null, NSURL as its absolute string
// and NSUUID as its 16 bytes. Any other class needs a decoder in the registry; an archive
// that names a class nobody knows, refers outside its object table, loops back on itself,
// has a wrong kind of value where a reference or an array belongs, nests deeper than
// maximumDepth or expands past maximumNodes values is refused with an Error. Used from
// one thread at a time.
class KeyedUnarchiver {
public:
    static constexpr std::size_t maximumDepth = 256;
    static constexpr std::size_t maximumNodes = 1'000'000;
    static constexpr std::size_t maximumBytes = 128 * 1024 * 1024;

    // Checks the archive's header; nothing is decoded yet.
    static Result<KeyedUnarchiver>
    fromData(std::span<const std::uint8_t> bytes,
             const ArchiveClassRegistry& registry = ArchiveClassRegistry::shared());
    static Result<KeyedUnarchiver>
    fromValue(const Value& archive, const ArchiveClassRegistry& registry = ArchiveClassRegistry::shared());

    KeyedUnarchiver(KeyedUnarchiver&&) noexcept;
    KeyedUnarchiver& operator=(KeyedUnarchiver&&) noexcept;
    ~KeyedUnarchiver();

    // The keys of the archive's top level.
    std::vector<std::string> keys() const;
    // The value under key of the top level; null when the archive has no such key.
    Result<Value> decode(std::string_view key);

    // The common use: the value under key of the archive in bytes (null when absent).
    static Result<Value>
    unarchivedValue(std::span<const std::uint8_t> bytes, std::string_view key = "data",
                    const ArchiveClassRegistry& registry = ArchiveClassRegistry::shared());
    static Result<Value> readFile(const std::filesystem::path& path, std::string_view key = "data",
                                  const ArchiveClassRegistry& registry = ArchiveClassRegistry::shared());

private:
    class Decoder;
    explicit KeyedUnarchiver(std::unique_ptr<Decoder> decoder);
    static Result<std::unique_ptr<Decoder>> makeDecoder(const Value& archive,
                                                        const ArchiveClassRegistry& registry);
    std::unique_ptr<Decoder> m_decoder;
};

} // namespace foundation
