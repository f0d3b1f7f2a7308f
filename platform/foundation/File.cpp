#include "platform/foundation/File.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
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
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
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
        ssize_t got = ::read(file.get(), content.data() + filled, content.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return pathError("read", path, errno);
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    content.resize(filled);
    return content;
}

Result<void> File::writeAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                   unsigned mode) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0)
        return pathError("create temporary file for", path, errno);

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
    if (::close(file.release()) != 0)
        return fail("close");
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail("rename temporary file to");

    // The rename itself is durable only once the folder is flushed too. The new content is
    // in place already, so a failure here is only logged.
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0 || ::fsync(directory.get()) != 0)
        logf("flush folder {}: {}", folder.string(), std::strerror(errno));
    return {};
}

} // namespace foundation
