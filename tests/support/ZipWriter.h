#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

// Writes small ZIP archives for tests (minizip), hostile ones included. Failures of the
// writer are test failures.
class ZipWriter {
public:
    static constexpr int stored = 0;
    static constexpr int deflated = 8;

    explicit ZipWriter(const std::filesystem::path& path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void add(const std::string& name, std::string_view content, int method = deflated);
    void addSymbolicLink(const std::string& name, std::string_view target);
    void addEncrypted(const std::string& name, std::string_view content);
    // A deflated member whose header declares `declaredSize` and `declaredCrc`, whatever the data.
    void addLying(const std::string& name, std::string_view content, std::uint64_t declaredSize,
                  unsigned long declaredCrc);
    void close();

    static unsigned long crc(std::string_view content);

private:
    void open(const std::string& name, bool symbolicLink, int method, int raw, const char* password,
              unsigned long crcForCrypting);
    void write(std::string_view content);

    void* m_zip;
};

} // namespace testing_support
