// The night log: its header, every column, and the sleep-cycle fit of its activity column
// (which writes "stats.dat").
#include "engine/DataFile.h"
#include "engine/EREvents.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto folder = fuzzing::freshFolder();
    fuzzing::writeFile(folder / "eventlog.dat", fuzzing::bytesOf(data, size));
    orvelle::DataFile file(folder, 0);
    (void)file.readHeader();
    for (std::int32_t bit = 1; bit <= orvelle::ER_EVENT_CAMERA_FRAME; bit <<= 1)
        (void)file.readEventData(bit);
    const orvelle::SleepStats& stats = file.getStats();
    if (stats.cycles < 0 || stats.cycles > orvelle::SleepStats::MaxCycles)
        fuzzing::fail("the fit made an impossible number of cycles");
    return 0;
}
