/*
 * Builds ZIP archives through minizip, one member at a time. Each adding method opens a member,
 * writes its bytes in one go and closes it before returning, so members never overlap. Minizip's
 * results go through gtest expectations instead of being returned. The archive's directory is
 * written by close(), so a reader must wait for it or for the destructor.
 */
#include "tests/support/ZipWriter.h"

#include "tests/support/Compression.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <zlib.h>

namespace testing_support {

ZipWriter::ZipWriter(const std::filesystem::path& path)
    : m_zip(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {
    EXPECT_NE(m_zip, nullptr);
}

ZipWriter::~ZipWriter() {
    close();
}

void ZipWriter::add(const std::string& name, std::string_view content, int method) {
    open(name, false, method, 0, nullptr, 0);
    write(content);
    EXPECT_EQ(zipCloseFileInZip(m_zip), ZIP_OK);
}

void ZipWriter::addSymbolicLink(const std::string& name, std::string_view target) {
    open(name, true, 0, 0, nullptr, 0);
    write(target);
    EXPECT_EQ(zipCloseFileInZip(m_zip), ZIP_OK);
}

void ZipWriter::addEncrypted(const std::string& name, std::string_view content) {
    // The checksum is needed before any data is written, because minizip puts part of it into the
    // encryption header.
    open(name, false, Z_DEFLATED, 0, "password", crc(content));
    write(content);
    EXPECT_EQ(zipCloseFileInZip(m_zip), ZIP_OK);
}

void ZipWriter::addLying(const std::string& name, std::string_view content, std::uint64_t declaredSize,
                         unsigned long declaredCrc) {
    // With raw set to 1 minizip neither deflates nor measures the bytes, so they are deflated here
    // and the size and checksum come from the caller at closing.
    open(name, false, Z_DEFLATED, 1, nullptr, 0);
    write(compressed(content, DeflateFormat::raw));
    EXPECT_EQ(zipCloseFileInZipRaw64(m_zip, declaredSize, declaredCrc), ZIP_OK);
}

void ZipWriter::close() {
    if (m_zip) {
        EXPECT_EQ(zipClose(m_zip, nullptr), ZIP_OK);
    }
    // Makes a second close do nothing, as when the destructor follows an explicit call.
    m_zip = nullptr;
}

unsigned long ZipWriter::crc(std::string_view content) {
    return crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
}

void ZipWriter::open(const std::string& name, bool symbolicLink, int method, int raw, const char* password,
                     unsigned long crcForCrypting) {
    zip_fileinfo info{};
    if (symbolicLink)
        info.external_fa = static_cast<uLong>(S_IFLNK | 0777) << 16;
    // Host 3 is Unix, which makes readers take the upper 16 bits of external_fa as a file mode.
    const uLong madeOnUnix = 3 << 8 | 20;
    EXPECT_EQ(zipOpenNewFileInZip4_64(m_zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                      Z_DEFAULT_COMPRESSION, raw, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, password,
                                      crcForCrypting, madeOnUnix, 0, 1),
              ZIP_OK)
        << name;
}

void ZipWriter::write(std::string_view content) {
    EXPECT_EQ(zipWriteInFileInZip(m_zip, content.data(), static_cast<unsigned>(content.size())), ZIP_OK);
}

} // namespace testing_support
