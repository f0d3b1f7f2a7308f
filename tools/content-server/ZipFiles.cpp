/*
 * Writes in-memory (name, content) members into a ZIP file through minizip. Creating and appending
 * share one routine and differ in the open mode, and appended members are always deflated.
 */
#include "tools/content-server/ZipFiles.h"

#include <minizip/zip.h>
#include <zlib.h>

namespace orvelle {

namespace {

foundation::Result<void> writeMembers(const std::filesystem::path& path, int mode, const ZipMembers& members,
                                      bool stored) {
    zipFile zip = zipOpen64(path.c_str(), mode);
    if (!zip)
        return foundation::Error("write " + path.string());
    bool ok = true;
    for (const auto& [name, content] : members) {
        zip_fileinfo info{};
        // Once a step has failed, ok short-circuits the remaining minizip calls, so later members
        // are passed over.
        ok = ok && zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         stored ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands before the && so that it runs even after a failure: it writes the central
    // directory and releases the handle.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok)
        return foundation::Error("write " + path.string());
    return {};
}

} // namespace

foundation::Result<void> writeZip(const std::filesystem::path& path, const ZipMembers& members, bool stored) {
    return writeMembers(path, APPEND_STATUS_CREATE, members, stored);
}

foundation::Result<void> appendToZip(const std::filesystem::path& path, const ZipMembers& members) {
    return writeMembers(path, APPEND_STATUS_ADDINZIP, members, false);
}

} // namespace orvelle
