/*
 * Turns a sandbox folder into the path of its Unix socket, so that the same folder and environment
 * give the same path each time. The one-argument forSandbox reads the environment and hands over
 * to the other one, which hashes the canonical sandbox path into a file name, takes the first
 * folder that privateFolder accepts and checks the length. The folder may be made on the way; the
 * socket is not.
 */
#include "platform/device/InstanceSocketPath.h"

#include "platform/foundation/Digest.h"

#include <cerrno>
#include <cstdlib>
#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace device {
namespace {

// The folder, made when missing; an error when it is not a private folder of this user.
foundation::Result<std::filesystem::path> privateFolder(const std::filesystem::path& folder) {
    // A folder that already exists is no failure: the checks below judge whatever stands there.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return foundation::Error::fromErrno("socket folder " + folder.string(), errno);
    struct stat status {};
    // lstat describes a link itself and not its target, so a link to a folder fails the S_ISDIR
    // test.
    if (::lstat(folder.c_str(), &status) != 0)
        return foundation::Error::fromErrno("socket folder " + folder.string(), errno);
    if (!S_ISDIR(status.st_mode))
        return foundation::Error("socket folder " + folder.string() + ": not a folder (or a symbolic link)");
    if (status.st_uid != ::getuid())
        return foundation::Error("socket folder " + folder.string() + ": belongs to another user");
    // 0077 covers the group's and others' bits: 0700 passes, while 0750 leaves 0050 and is
    // refused.
    if ((status.st_mode & 0077) != 0)
        return foundation::Error("socket folder " + folder.string() + ": open to other users");
    return folder;
}

} // namespace

std::size_t InstanceSocketPath::longestPath() {
    // One byte of sun_path is kept for the terminating zero.
    return sizeof(sockaddr_un::sun_path) - 1;
}

foundation::Result<std::filesystem::path>
InstanceSocketPath::forSandbox(const std::filesystem::path& sandbox) {
    std::optional<std::filesystem::path> runtime;
    // A relative or empty value counts as unset.
    if (const char* value = std::getenv("XDG_RUNTIME_DIR"); value && *value == '/')
        runtime = value;
    const char* temporary = std::getenv("TMPDIR");
    return forSandbox(sandbox, runtime, temporary && *temporary == '/' ? temporary : "/tmp");
}

foundation::Result<std::filesystem::path>
InstanceSocketPath::forSandbox(const std::filesystem::path& sandbox,
                               const std::optional<std::filesystem::path>& runtimeFolder,
                               const std::filesystem::path& temporaryFolder) {
    std::error_code error;
    // The weak form accepts a path whose last parts do not exist yet.
    auto canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(sandbox), error);
    if (error)
        return foundation::Error("program home " + sandbox.string() + ": " + error.message());
    // The hash gives a name of fixed length, however long the sandbox path is.
    std::string name =
        foundation::Digest::hexLower(foundation::Digest::sha256(canonical.string())).substr(0, 16);

    // Kept so that, when the temporary folder fails too, the error tells both reasons.
    std::optional<foundation::Error> runtimeError;
    std::optional<std::filesystem::path> folder;
    if (runtimeFolder) {
        auto made = privateFolder(*runtimeFolder / "orvelle");
        if (made)
            folder = made.value();
        else
            runtimeError = made.error();
    }
    if (!folder) {
        // The user id keeps users who share one temporary folder apart.
        auto made = privateFolder(temporaryFolder / fmt::format("orvelle-{}", ::getuid()));
        if (!made)
            return runtimeError ? made.error().withContext(runtimeError->message()) : made.error();
        folder = made.value();
    }
    auto path = *folder / name;
    // In /run/user/1000 the path takes 23 + 16 = 39 bytes.
    if (path.string().size() > longestPath())
        return foundation::Error(
            fmt::format("socket path {} is {} bytes, longer than a Unix socket takes ({}): set "
                        "XDG_RUNTIME_DIR or TMPDIR to a shorter folder",
                        path.string(), path.string().size(), longestPath()));
    return path;
}

} // namespace device
