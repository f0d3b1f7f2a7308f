/*
 * Walks the archive's entries in order, streaming each through one reused buffer into its own file
 * and stopping at the first entry that fails to open or read.
 */
#include "bench/PlainUnzip.h"

#include <unzip.h>

#include <fstream>
#include <vector>

namespace fs = std::filesystem;

bool plainUnzip(const fs::path& archive, const fs::path& folder) {
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip)
        return false;
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (int more = unzGoToFirstFile(zip); ok && more == UNZ_OK; more = unzGoToNextFile(zip)) {
        char name[1024];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK) {
            ok = false;
            break;
        }
        fs::path target = folder / name;
        fs::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary);
        int read;
        while ((read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
            out.write(buffer.data(), read);
        // A read result of 0 means the entry ended and a negative one an error; closing a fully
        // read entry also reports a CRC mismatch.
        ok = read == 0 && unzCloseCurrentFile(zip) == UNZ_OK;
    }
    unzClose(zip);
    return ok;
}
