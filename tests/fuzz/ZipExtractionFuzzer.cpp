// ZIP archives extracted into a folder: whatever the archive holds, nothing may be written
// outside that folder, and nothing inside it may be a symbolic link.
#include "platform/net/ZipArchive.h"
#include "tests/fuzz/FuzzInput.h"

#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto folder = fuzzing::freshFolder();
    auto archivePath = folder / "input.zip";
    // Deep enough that a name climbing out by a few ".." parts still lands in folder.
    auto target = folder / "1/2/3/target";
    fuzzing::writeFile(archivePath, fuzzing::bytesOf(data, size));
    auto archive = net::ZipArchive::open(archivePath);
    if (!archive)
        return 0;
    for (const auto& entry : archive->entries())
        (void)archive->read(entry.name);
    (void)archive->extractTo(target);

    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entries(folder, error), end; !error && entries != end;
         entries.increment(error)) {
        const auto& path = entries->path();
        if (path == target) {
            entries.disable_recursion_pending();
            continue;
        }
        bool expected =
            path == archivePath || path == folder / "1" || path == folder / "1/2" || path == folder / "1/2/3";
        if (!expected)
            fuzzing::fail("extraction wrote " + path.string() + " outside its folder");
    }
    for (std::filesystem::recursive_directory_iterator entries(target, error), end; !error && entries != end;
         entries.increment(error)) {
        if (entries->is_symlink())
            fuzzing::fail("extraction made the symbolic link " + entries->path().string());
    }
    return 0;
}
