/*
 * Lists, reads and extracts the members of a ZIP file through minizip, treating names and sizes in
 * the archive as claims to be checked. Opening walks the directory once and records each member's
 * details and position; reading and extracting later jump to those positions. Both go through one
 * routine that inflates a member piece by piece into a callback and compares the outcome with the
 * declared size and checksum. Extraction checks the whole list first and writes afterwards. The
 * minizip handle has a single current member, so one archive must not be read from two threads at
 * once.
 */
#include "platform/net/ZipArchive.h"

#include <fmt/format.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace net {

namespace {

using foundation::Error;
using foundation::Result;

constexpr unsigned long unixHost = 3;       // "version made by" high byte of archives made on Unix
constexpr std::size_t nameCapacity = 65536; // a name's length is a 16-bit field
constexpr std::size_t pieceSize = 64 * 1024;

// The path below the target folder that a member's name stands for, normalised; empty for a
// name that names the folder itself ("./"). Names that would leave the folder are refused.
Result<std::filesystem::path> relativePathOf(const std::string& name) {
    // A NUL would end the path early when it reaches the system as a C string, so the file made
    // would not be the one checked.
    if (name.find('\0') != std::string::npos)
        return Error("the name holds a NUL byte");
    std::string normal = name;
    // Backslashes count as separators, so "..\x" is caught by the same test as "../x".
    std::replace(normal.begin(), normal.end(), '\\', '/');
    if (!normal.empty() && normal.front() == '/')
        return Error("the name is an absolute path");
    if (normal.size() >= 2 && std::isalpha(static_cast<unsigned char>(normal[0])) && normal[1] == ':')
        return Error("the name starts with a drive letter");
    std::filesystem::path relative;
    std::size_t start = 0;
    // "a/./b//c" yields the parts a, ".", b, an empty one and c, and becomes a/b/c. After the last
    // part `start` is size + 1, which ends the loop; an empty name gives one empty part and so an
    // empty path.
    while (start <= normal.size()) {
        std::size_t end = normal.find('/', start);
        if (end == std::string::npos)
            end = normal.size();
        std::string_view part(normal.data() + start, end - start);
        // Refused wherever it stands, even in "a/../b", which would stay inside the folder.
        if (part == "..")
            return Error("the name leads out of the folder (\"..\")");
        if (!part.empty() && part != ".")
            relative /= std::string(part);
        start = end + 1;
    }
    return relative;
}

// Makes the folders of `relative` under `folder`, refusing to follow a symbolic link or to
// go through a file.
Result<void> makeFolders(const std::filesystem::path& folder, const std::filesystem::path& relative) {
    // Goes down one level at a time, because making the whole path in one call would follow links
    // in the middle of it. `folder` itself is not examined, so it may be a link. An empty
    // `relative`, as for a file at the top, makes nothing.
    std::filesystem::path current = folder;
    for (const auto& part : relative) {
        current /= part;
        std::error_code error;
        auto status = std::filesystem::symlink_status(current, error);
        // Tested before `error`, since a missing path may set the error code as well.
        if (status.type() == std::filesystem::file_type::not_found) {
            // False without an error means that the folder already exists by now.
            if (!std::filesystem::create_directory(current, error) && error)
                return Error(fmt::format("make folder {}: {}", current.string(), error.message()));
        } else if (error) {
            return Error(fmt::format("make folder {}: {}", current.string(), error.message()));
        } else if (status.type() == std::filesystem::file_type::symlink) {
            return Error(fmt::format("make folder {}: a symbolic link is in the way", current.string()));
        } else if (status.type() != std::filesystem::file_type::directory) {
            return Error(fmt::format("make folder {}: a file is in the way", current.string()));
        }
    }
    return {};
}

// One write() may take only part of the data: if it accepts 40000 of 65536 bytes, the loop goes on
// with the other 25536. A call interrupted by a signal is repeated.
Result<void> writeAll(int descriptor, const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t written = ::write(descriptor, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return Error::fromErrno("write", errno);
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return {};
}

} // namespace

// What an open archive holds. `entries`, `positions` and `methods` run in parallel, so one index
// must mean the same member in all three.
struct ZipArchive::State {
    std::filesystem::path path;
    ZipLimits limits;
    unzFile file = nullptr;
    std::vector<ZipEntry> entries;
    std::vector<unz64_file_pos> positions;
    std::vector<unsigned long> methods; // compression method of each member

    // Also runs when open() gives up halfway, which closes the handle on each of its error
    // returns.
    ~State() {
        if (file)
            unzClose(file);
    }

    Error memberError(std::size_t index, std::string_view what) const {
        return Error(fmt::format("ZIP {}: member \"{}\": {}", path.string(), entries[index].name, what));
    }

    // Whether a member may be read at all: method, encryption and declared size.
    Result<void> checkReadable(std::size_t index) const {
        const ZipEntry& entry = entries[index];
        if (entry.isEncrypted)
            return memberError(index, "encrypted members are not supported");
        // Method 0 is plain storage without compression.
        if (methods[index] != 0 && methods[index] != Z_DEFLATED)
            return memberError(index, fmt::format("compression method {} is not supported", methods[index]));
        if (entry.size > limits.maxEntrySize)
            return memberError(index, fmt::format("declares {} bytes, more than the limit of {}", entry.size,
                                                  limits.maxEntrySize));
        return {};
    }

    // Inflates one member and hands it over in pieces. Checks what it really inflates to
    // against its declared size and the limit, and its checksum.
    Result<void> readMember(std::size_t index,
                            const std::function<Result<void>(const char*, std::size_t)>& sink) {
        // The sink gets data before the checksum is known, so a caller must discard what it
        // collected when this fails: read() drops its buffer and extractTo() removes the file.
        if (auto readable = checkReadable(index); !readable)
            return readable.error();
        const ZipEntry& entry = entries[index];
        if (unzGoToFilePos64(file, &positions[index]) != UNZ_OK)
            return memberError(index, "cannot be found in the archive");
        int opened = unzOpenCurrentFile(file);
        if (opened != UNZ_OK)
            return memberError(
                index, fmt::format("cannot be opened (damaged or unsupported, minizip error {})", opened));
        std::vector<char> piece(pieceSize);
        std::uint64_t count = 0;
        Result<void> outcome;
        while (true) {
            int read = unzReadCurrentFile(file, piece.data(), static_cast<unsigned>(piece.size()));
            if (read < 0) {
                outcome = memberError(index, fmt::format("damaged data (minizip error {})", read));
                break;
            }
            if (read == 0)
                break;
            count += static_cast<std::uint64_t>(read);
            // Checked before the sink is called, so it never receives more bytes than the member
            // declares.
            if (count > entry.size || count > limits.maxEntrySize) {
                outcome = memberError(index, "holds more data than it declares");
                break;
            }
            if (auto taken = sink(piece.data(), static_cast<std::size_t>(read)); !taken) {
                outcome = taken.error();
                break;
            }
        }
        // Runs after a failed read too, as the handle keeps one member open at a time. minizip
        // compares the checksum here, but only once all the data has been read, which is why an
        // earlier failure is reported first.
        int closed = unzCloseCurrentFile(file);
        if (!outcome)
            return outcome;
        if (closed == UNZ_CRCERROR)
            return memberError(index, "checksum mismatch (damaged data)");
        if (closed != UNZ_OK)
            return memberError(index, fmt::format("damaged data (minizip error {})", closed));
        // Catches the opposite case, data that ends before the declared size is reached.
        if (count != entry.size)
            return memberError(index, fmt::format("holds {} bytes but declares {}", count, entry.size));
        return {};
    }
};

// These are defined here because destroying or moving the owned State needs its full definition. A
// moved-from archive has no State, so it may only be destroyed or assigned to.
ZipArchive::ZipArchive(std::unique_ptr<State> state) : m_state(std::move(state)) {}
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

Result<ZipArchive> ZipArchive::open(const std::filesystem::path& path, const ZipLimits& limits) {
    const std::string context = fmt::format("open ZIP {}", path.string());
    // Opened once just for errno: unzOpen64() returns only null on failure, which would not tell a
    // missing file from a damaged one.
    int probe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (probe < 0)
        return Error::fromErrno(context, errno);
    ::close(probe);

    auto state = std::make_unique<State>();
    state->path = path;
    state->limits = limits;
    state->file = unzOpen64(path.c_str());
    if (!state->file)
        return Error(context + ": not a ZIP archive, or its directory is damaged");

    // A name has at most 65535 bytes, so the buffer also has room for the final NUL.
    std::vector<char> name(nameCapacity);
    int status = unzGoToFirstFile(state->file);
    while (status == UNZ_OK) {
        // Checked before the member is added: with a limit of 3, the fourth member is refused.
        if (state->entries.size() >= limits.maxEntries)
            return Error(fmt::format("{}: more than {} members", context, limits.maxEntries));
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(state->file, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return Error(context + ": damaged directory");
        unz64_file_pos position{};
        if (unzGetFilePos64(state->file, &position) != UNZ_OK)
            return Error(context + ": damaged directory");
        ZipEntry entry;
        // Copied by length rather than up to the first NUL, so that relativePathOf() can see a NUL
        // inside the name.
        entry.name.assign(name.data(), std::min<std::size_t>(info.size_filename, name.size()));
        entry.compressedSize = info.compressed_size;
        entry.size = info.uncompressed_size;
        entry.isDirectory = !entry.name.empty() && (entry.name.back() == '/' || entry.name.back() == '\\');
        // Unix archivers keep the file mode in the upper 16 bits: 0xA1FF0000 shifts to 0xA1FF, and
        // its type bits 0xA000 are S_IFLNK. Other hosts use the field differently, hence the test
        // of the host first.
        entry.isSymbolicLink =
            (info.version >> 8) == unixHost && ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
        entry.isEncrypted = (info.flag & 1) != 0;
        state->entries.push_back(std::move(entry));
        state->positions.push_back(position);
        state->methods.push_back(info.compression_method);
        status = unzGoToNextFile(state->file);
    }
    // Running off the end of the list is the normal way out; any other status means the walk broke
    // off early.
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return Error(fmt::format("{}: damaged directory (minizip error {})", context, status));
    return ZipArchive(std::move(state));
}

const std::vector<ZipEntry>& ZipArchive::entries() const {
    return m_state->entries;
}

Result<std::vector<std::uint8_t>> ZipArchive::read(std::string_view name) {
    // Names are compared exactly as stored, so "./a" does not find "a". Of several members with
    // the same name, the first is read.
    auto found = std::find_if(m_state->entries.begin(), m_state->entries.end(),
                              [&](const ZipEntry& entry) { return entry.name == name; });
    if (found == m_state->entries.end())
        return Error(fmt::format("ZIP {}: no member named \"{}\"", m_state->path.string(), name));
    std::size_t index = static_cast<std::size_t>(found - m_state->entries.begin());
    std::vector<std::uint8_t> content;
    // The declared size is only a hint: never reserve much on its word alone.
    content.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(found->size, 16 * 1024 * 1024)));
    auto read = m_state->readMember(index, [&](const char* data, std::size_t length) -> Result<void> {
        content.insert(content.end(), data, data + length);
        return {};
    });
    if (!read)
        return read.error();
    return content;
}

// The folder in which some archivers put the files' resource forks, never extracted.
const std::filesystem::path resourceForkFolder = "__MACOSX";

Result<void> ZipArchive::extractTo(const std::filesystem::path& folder, const Progress& progress) {
    State& state = *m_state;

    // Every member is checked before anything is written, so a refused archive leaves nothing.
    std::vector<std::filesystem::path> paths;
    std::uint64_t total = 0;
    for (std::size_t index = 0; index < state.entries.size(); ++index) {
        const ZipEntry& entry = state.entries[index];
        auto relative = relativePathOf(entry.name);
        if (!relative)
            return state.memberError(index, relative.error().message());
        // Only the first part of the path counts, so "a/__MACOSX/b" is extracted. These members
        // skip the checks below and add nothing to the total, though their names have already been
        // checked.
        if (!relative->empty() && *relative->begin() == resourceForkFolder) {
            // The empty path keeps `paths` in step with `entries` and tells the second pass to
            // skip the member.
            paths.emplace_back();
            continue;
        }
        if (entry.isSymbolicLink)
            return state.memberError(index, "symbolic links are not extracted");
        if (!entry.isDirectory) {
            // A name such as "." normalises to nothing. For a directory that is the target folder
            // itself, which the second pass skips.
            if (relative->empty())
                return state.memberError(index, "a file without a name");
            if (auto readable = state.checkReadable(index); !readable)
                return readable.error();
            total += entry.size;
            if (total > state.limits.maxTotalSize)
                return Error(fmt::format("ZIP {}: members declare more than the limit of {} bytes",
                                         state.path.string(), state.limits.maxTotalSize));
        }
        paths.push_back(std::move(*relative));
    }

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return Error(fmt::format("make folder {}: {}", folder.string(), error.message()));

    std::uint64_t done = 0;
    for (std::size_t index = 0; index < state.entries.size(); ++index) {
        const std::filesystem::path& relative = paths[index];
        if (relative.empty())
            continue; // a resource fork's member
        if (state.entries[index].isDirectory) {
            if (auto made = makeFolders(folder, relative); !made)
                return state.memberError(index, made.error().message());
            continue;
        }
        // An archive may list a/b.txt without listing a/, so the parent folders are made here as
        // well.
        if (auto made = makeFolders(folder, relative.parent_path()); !made)
            return state.memberError(index, made.error().message());
        const std::filesystem::path target = folder / relative;
        // O_NOFOLLOW makes the call fail when the target is a symbolic link. An existing file is
        // emptied and replaced, so the later of two members with one name wins. Permissions stored
        // in the archive are not applied.
        int descriptor = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (descriptor < 0)
            return state.memberError(index, Error::fromErrno("create " + target.string(), errno).message());
        auto written = state.readMember(index, [&](const char* data, std::size_t length) -> Result<void> {
            if (auto wrote = writeAll(descriptor, data, length); !wrote)
                return state.memberError(index, wrote.error().withContext(target.string()).message());
            // Counts the bytes really written across all members, whereas `total` sums only what
            // they declare. After a full extraction the two are equal, so the last progress call
            // reports completion; empty members cause no call.
            done += length;
            if (done > state.limits.maxTotalSize)
                return state.memberError(index, "the members hold more data than the limit");
            if (progress)
                progress(done, total);
            return {};
        });
        // close() stands first in the condition so that it always runs. It can report a delayed
        // write error, which is kept only when nothing failed before it.
        if (::close(descriptor) != 0 && written)
            written = state.memberError(index, Error::fromErrno("close " + target.string(), errno).message());
        // Removes only the member that failed; files and folders from earlier members stay.
        if (!written) {
            ::unlink(target.c_str());
            return written.error();
        }
    }
    return {};
}

} // namespace net
