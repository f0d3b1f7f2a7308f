// Keyed archives, with the classes the settings archive may hold known: every top-level key
// decoded.
#include "core/settings/ArchivedClasses.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (orvelle::registerArchivedClasses(), true);
    (void)registered;
    auto archive = foundation::KeyedUnarchiver::fromData(fuzzing::bytesOf(data, size));
    if (!archive)
        return 0;
    for (const std::string& key : archive->keys())
        (void)archive->decode(key);
    return 0;
}
