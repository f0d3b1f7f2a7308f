/*
 * Builds an archive through one minizip handle, m_zip, which stands for the writer's whole state:
 * null means closed or moved from. addData() and addFile() each run the same sequence of
 * openMember(), writePiece() for one piece at a time, then closeMember(), so one member is
 * finished before the next begins. When a piece fails, the member is still closed and the first
 * error is returned. minizip writes the directory when the handle is closed, and only close()
 * reports whether that worked.
 */
#include "platform/net/ZipWriter.h"

#include <fmt/format.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <utility>
#include <vector>

namespace net {
namespace {

constexpr std::size_t pieceSize = 256 * 1024;

// Checks the name part by part between slashes. For "a//b" the first part is "a", the second runs
// from 2 to 2 and is empty, so the name is refused. A NUL is refused because minizip takes a C
// string and would cut the name there.
bool isMemberName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/' ||
        name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        std::string_view part = name.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return true;
}

// Fills in the time and mode for a new member. dosDate stays 0, which makes minizip use tmz_date
// instead.
zip_fileinfo memberInfo() {
    zip_fileinfo info{};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    // std::tm counts years from 1900, so 124 becomes 2024. The month is passed unchanged because
    // minizip also counts it from 0.
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    // The Unix mode belongs in the upper 16 bits: octal 100644 is 0x81A4, giving 0x81A40000.
    info.external_fa = (0100644u << 16); // a regular file, rw-r--r--
    return info;
}

} // namespace

foundation::Result<ZipWriter> ZipWriter::create(const std::filesystem::path& path) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return foundation::Error(fmt::format("create ZIP {}: {}", path.string(), std::strerror(errno)));
    return ZipWriter(zip, path);
}

// Taking the handle out of the other writer leaves one owner, so it is closed once. The emptied
// writer then refuses new members.
ZipWriter::ZipWriter(ZipWriter&& other) noexcept
    : m_zip(std::exchange(other.m_zip, nullptr)), m_path(std::move(other.m_path)) {}

ZipWriter& ZipWriter::operator=(ZipWriter&& other) noexcept {
    // Without this test, a self-move would close the handle and then put the closed one back.
    if (this != &other) {
        if (m_zip)
            zipClose(m_zip, nullptr);
        m_zip = std::exchange(other.m_zip, nullptr);
        m_path = std::move(other.m_path);
    }
    return *this;
}

// A result from zipClose has nowhere to go here, so a caller who needs to know about a failure has
// to call close() first.
ZipWriter::~ZipWriter() {
    if (m_zip)
        zipClose(m_zip, nullptr);
}

foundation::Result<void> ZipWriter::openMember(std::string_view name) {
    if (!m_zip)
        return foundation::Error(fmt::format("ZIP {}: already closed", m_path.string()));
    if (!isMemberName(name))
        return foundation::Error(fmt::format("ZIP {}: \"{}\" is no member name", m_path.string(), name));
    zip_fileinfo info = memberInfo();
    // A string_view need not end in a NUL, which minizip expects, hence the copy. The final
    // argument of the call below asks for ZIP64 sizes, as the member's length isn't known when its
    // header is written.
    std::string text(name);
    // Version 3 (Unix) made by, so that the mode in external_fa is read as such.
    int opened = zipOpenNewFileInZip4_64(m_zip, text.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                         Z_DEFAULT_STRATEGY, nullptr, 0, 3 << 8, 0, 1);
    if (opened != ZIP_OK)
        return foundation::Error(fmt::format("ZIP {}: add {}: error {}", m_path.string(), name, opened));
    return {};
}

// The length is narrowed to unsigned, so a piece must fit in that type; both callers stay within
// pieceSize. An empty piece succeeds without reaching minizip.
foundation::Result<void> ZipWriter::writePiece(std::span<const std::uint8_t> piece) {
    if (piece.empty())
        return {};
    int written = zipWriteInFileInZip(m_zip, piece.data(), static_cast<unsigned>(piece.size()));
    if (written != ZIP_OK)
        return foundation::Error(fmt::format("ZIP {}: write: error {}", m_path.string(), written));
    return {};
}

foundation::Result<void> ZipWriter::closeMember(std::string_view name) {
    int closed = zipCloseFileInZip(m_zip);
    if (closed != ZIP_OK)
        return foundation::Error(fmt::format("ZIP {}: finish {}: error {}", m_path.string(), name, closed));
    return {};
}

foundation::Result<void> ZipWriter::addData(std::string_view name, std::span<const std::uint8_t> bytes) {
    if (auto opened = openMember(name); !opened)
        return opened;
    // 600000 bytes go out as 262144, 262144 and 75712. With no bytes the loop is skipped and an
    // empty member results.
    while (!bytes.empty()) {
        auto piece = bytes.first(std::min(bytes.size(), pieceSize));
        if (auto written = writePiece(piece); !written) {
            (void)closeMember(name); // the first failure is the one told
            return written;
        }
        bytes = bytes.subspan(piece.size());
    }
    return closeMember(name);
}

foundation::Result<void> ZipWriter::addFile(std::string_view name, const std::filesystem::path& file) {
    std::error_code error;
    // The source is tested and opened before openMember(), so a missing or unreadable file adds no
    // member.
    if (!std::filesystem::is_regular_file(file, error))
        return foundation::Error(
            fmt::format("ZIP {}: {} is not a regular file", m_path.string(), file.string()));
    std::ifstream input(file, std::ios::binary);
    if (!input)
        return foundation::Error(
            fmt::format("ZIP {}: read {}: {}", m_path.string(), file.string(), std::strerror(errno)));
    if (auto opened = openMember(name); !opened)
        return opened;
    std::vector<std::uint8_t> buffer(pieceSize);
    // The last read comes up short and sets eof and fail together, but its bytes are still written
    // before the loop ends. A file of exactly 524288 bytes takes a third read that gets 0.
    while (input) {
        input.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
        auto got = static_cast<std::size_t>(input.gcount());
        if (auto written = writePiece(std::span(buffer).first(got)); !written) {
            (void)closeMember(name); // the first failure is the one told
            return written;
        }
    }
    // Reaching the end of the file doesn't set bad(); a read error does.
    if (input.bad()) {
        (void)closeMember(name); // the first failure is the one told
        return foundation::Error(fmt::format("ZIP {}: read {}", m_path.string(), file.string()));
    }
    return closeMember(name);
}

foundation::Result<void> ZipWriter::close() {
    if (!m_zip)
        return {};
    // m_zip is cleared before the result is looked at, because minizip frees the handle even on an
    // error. Neither a second close() nor the destructor can then use it again.
    int closed = zipClose(std::exchange(m_zip, nullptr), nullptr);
    if (closed != ZIP_OK)
        return foundation::Error(fmt::format("ZIP {}: close: error {}", m_path.string(), closed));
    return {};
}

} // namespace net
