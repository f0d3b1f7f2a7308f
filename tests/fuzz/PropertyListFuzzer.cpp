// Property lists, binary and XML: read, and what was read written again in both formats.
#include "platform/foundation/PropertyList.h"
#include "tests/fuzz/FuzzInput.h"

using foundation::PropertyList;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = PropertyList::read(fuzzing::bytesOf(data, size));
    if (!value)
        return 0;
    for (auto format : {PropertyList::Format::Binary, PropertyList::Format::Xml}) {
        auto written = PropertyList::write(*value, format);
        if (written && !PropertyList::read(*written))
            fuzzing::fail("a property list that was written cannot be read back");
    }
    return 0;
}
