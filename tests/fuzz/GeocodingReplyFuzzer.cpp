// Replies of the reverse-geocoding service.
#include "app/weather/GeocodingReply.h"
#include "tests/fuzz/FuzzInput.h"

// The parsed reply is dropped, so a rejected input ends like an accepted one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)orvelle::GeocodingReply::read(fuzzing::textOf(data, size));
    return 0;
}
