#pragma once

#include "platform/foundation/Result.h"

#include <filesystem>
#include <optional>

namespace device {

// Where the one running program of a sandbox (program home) listens: a Unix socket in
// $XDG_RUNTIME_DIR/orvelle/, else in "orvelle-<uid>" in the temporary folder ($TMPDIR, else
// /tmp), named by the first 16 lower-case hex digits of the SHA-256 of the sandbox's
// canonical path. The folder is made with mode 0700 when missing; one that is a symbolic
// link, belongs to another user or is open to others is not used. A path longer than a
// Unix socket's address holds is an error that says so.
struct InstanceSocketPath {
    // runtimeFolder and temporaryFolder stand for the environment's (tests give their own).
    static foundation::Result<std::filesystem::path> forSandbox(const std::filesystem::path& sandbox);
    static foundation::Result<std::filesystem::path>
    forSandbox(const std::filesystem::path& sandbox,
               const std::optional<std::filesystem::path>& runtimeFolder,
               const std::filesystem::path& temporaryFolder);
    // The longest path a Unix socket's address holds, in bytes.
    static std::size_t longestPath();
};

} // namespace device
