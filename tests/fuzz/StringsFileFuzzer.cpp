// ".strings" tables, in every encoding they come in.
#include "platform/foundation/StringsFile.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)foundation::StringsFile::parse(fuzzing::bytesOf(data, size));
    return 0;
}
