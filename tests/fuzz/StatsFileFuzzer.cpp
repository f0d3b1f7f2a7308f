// "stats.dat": read, and a night's statistics taken from it (or fitted again when it is
// refused).
#include "engine/DataFile.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto folder = fuzzing::freshFolder();
    fuzzing::writeFile(folder / "stats.dat", fuzzing::bytesOf(data, size));
    orvelle::DataFile file(folder, 0);
    if (file.readStats() && (file.stats().cycles < 0 || file.stats().cycles > orvelle::SleepStats::MaxCycles))
        fuzzing::fail("stats.dat with an impossible number of cycles was taken");
    (void)file.getStats();
    return 0;
}
