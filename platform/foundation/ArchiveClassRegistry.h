#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace foundation {

// The decoders of the application's own archivable classes, by class name: what a keyed
// unarchiver calls to turn an archived object back into one of ours. Safe from any thread.
class ArchiveClassRegistry {
public:
    // Builds the object from its archived fields; nested objects, arrays and dictionaries
    // arrive decoded. A failure makes the whole unarchiving fail with that error.
    using Decoder = std::function<Result<std::shared_ptr<Archivable>>(const Dictionary& fields)>;

    // The process-wide registry that unarchivers use unless given another.
    static ArchiveClassRegistry& shared();

    // Registers the decoder of className, replacing any earlier one.
    void registerClass(std::string className, Decoder decoder);
    // The decoder of className, or an empty function when it has none.
    Decoder decoder(std::string_view className) const;

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Decoder> m_decoders;
};

} // namespace foundation
