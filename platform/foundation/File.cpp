#include "platform/foundation/File.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace foundation {
namespace {

// Closes a descriptor when it goes out of scope, unless released first.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor() {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : m_descriptor(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            if (m_descriptor >= 0)
                ::close(m_descriptor);
            m_descriptor = other.release();
        }
        return *this;
    }

    int get() const { return m_descriptor; }
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

Error pathError(std::string_view action, const std::filesystem::path& path, int errorNumber) {
    return Error::fromErrno(fmt::format("{} {}", action, path.string()), errorNumber);
}

bool writeAll(int descriptor, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// Whether name is one of writeAtomically's temporary files for the file target:
// "." target "." and six letters or digits.
bool isTemporaryOf(std::string_view name, std::string_view target) {
    constexpr std::size_t suffixLength = 6;
    if (name.size() != target.size() + 2 + suffixLength || name[0] != '.' ||
        name.substr(1, target.size()) != target || name[target.size() + 1] != '.')
        return false;
    return std::all_of(name.end() - suffixLength, name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A writer holds its temporary file locked until it has renamed it, so a temporary of target
// that can be locked was left by a process that stopped mid-write: it is removed.
void removeStaleTemporaries(const std::filesystem::path& folder, const std::string& target) {
    std::error_code error;
    for (std::filesystem::directory_iterator entries(folder, error), end; !error && entries != end;
         entries.increment(error)) {
        const std::filesystem::path& path = entries->path();
        if (!isTemporaryOf(path.filename().string(), target))
            continue;
        Descriptor stale(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat opened {};
        struct stat named {};
        if (stale.get() < 0 || ::flock(stale.get(), LOCK_EX | LOCK_NB) != 0 ||
            ::fstat(stale.get(), &opened) != 0 || ::lstat(path.c_str(), &named) != 0 ||
            !sameFile(opened, named) || !S_ISREG(named.st_mode))
            continue;
        if (::unlink(path.c_str()) == 0)
            logf("removed {}, left by an interrupted write", path.string());
    }
}

// Reads into bytes until they are full or the file ends; the count read, or -1 with errno set.
ssize_t readFull(int descriptor, std::span<std::uint8_t> bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

} // namespace

Result<Data> File::read(const std::filesystem::path& path, std::size_t maximumSize) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return pathError("open", path, errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return pathError("stat", path, errno);
    if (!S_ISREG(status.st_mode))
        return Error(fmt::format("read {}: not a regular file", path.string()));
    if (static_cast<std::uint64_t>(status.st_size) > maximumSize)
        return Error(fmt::format("read {}: file of {} bytes is larger than the limit of {} bytes",
                                 path.string(), status.st_size, maximumSize));

    // Read up to one byte past the limit, in case the file grows while it is read.
    Data content(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    for (;;) {
        if (filled == content.size()) {
            if (content.size() > maximumSize)
                return Error(fmt::format("read {}: file is larger than the limit of {} bytes", path.string(),
                                         maximumSize));
            content.resize(std::min(maximumSize + 1, content.size() + 65536));
        }
        std::size_t wanted = content.size() - filled;
        ssize_t got = readFull(file.get(), std::span(content).subspan(filled));
        if (got < 0)
            return pathError("read", path, errno);
        filled += static_cast<std::size_t>(got);
        if (static_cast<std::size_t>(got) < wanted)
            break; // the end of the file
    }
    content.resize(filled);
    return content;
}

Result<void> File::writeAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                   unsigned mode) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    const std::string target = path.filename().string();
    removeStaleTemporaries(folder, target);

    // The temporary stays locked until it is renamed; another writer's cleanup may have
    // removed it in the moment before the lock, and then a new one is made.
    std::string temporary;
    Descriptor file(-1);
    for (int attempt = 0;; ++attempt) {
        temporary = (folder / ("." + target + ".XXXXXX")).string();
        file = Descriptor(::mkostemp(temporary.data(), O_CLOEXEC));
        if (file.get() < 0)
            return pathError("create temporary file for", path, errno);
        if (::flock(file.get(), LOCK_EX) != 0) {
            int errorNumber = errno;
            ::unlink(temporary.c_str());
            return pathError("lock temporary file for", path, errorNumber);
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(file.get(), &opened) == 0 && ::lstat(temporary.c_str(), &named) == 0 &&
            sameFile(opened, named))
            break;
        if (attempt == 2)
            return Error(
                fmt::format("create temporary file for {}: removed by another writer", path.string()));
    }

    auto fail = [&](std::string_view action) -> Result<void> {
        int errorNumber = errno;
        ::unlink(temporary.c_str());
        return pathError(action, path, errorNumber);
    };
    if (::fchmod(file.get(), static_cast<mode_t>(mode)) != 0)
        return fail("set mode of");
    if (!writeAll(file.get(), bytes))
        return fail("write");
    if (::fsync(file.get()) != 0)
        return fail("flush");
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail("rename temporary file to");
    // Closed (and unlocked) only once renamed; the content is flushed already.
    if (::close(file.release()) != 0)
        logf("close {}: {}", path.string(), std::strerror(errno));

    // The rename itself is durable only once the folder is flushed too. The new content is
    // in place already, so a failure here is only logged.
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0 || ::fsync(directory.get()) != 0)
        logf("flush folder {}: {}", folder.string(), std::strerror(errno));
    return {};
}

Result<Data> File::readStart(const std::filesystem::path& path, std::size_t count) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return pathError("open", path, errno);
    Data start(count);
    ssize_t got = readFull(file.get(), start);
    if (got < 0)
        return pathError("read", path, errno);
    start.resize(static_cast<std::size_t>(got));
    return start;
}

bool File::writeAll(int descriptor, std::span<const std::uint8_t> bytes) {
    return foundation::writeAll(descriptor, bytes);
}

} // namespace foundation
