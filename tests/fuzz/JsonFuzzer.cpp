// JSON: parsed, and what was parsed written and parsed again.
#include "platform/foundation/Json.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = foundation::Json::parse(fuzzing::bytesOf(data, size));
    if (!value)
        return 0;
    auto text = foundation::Json::serialize(*value);
    if (text && !foundation::Json::parse(*text))
        fuzzing::fail("JSON that was written cannot be parsed back");
    return 0;
}
