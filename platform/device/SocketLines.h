#pragma once

#include "platform/device/UniqueFd.h"
#include "platform/foundation/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace device {

// Lines over Unix stream sockets, for the instance socket's two ends.
struct SocketLines {
    // A connected socket, or the errno of the failure.
    static foundation::Result<UniqueFd> connect(const std::filesystem::path& path,
                                                int* errorNumber = nullptr);
    // One line up to its newline (not included), at most maximum bytes before it; the end
    // of the stream ends the line too. Errors: too long, not within timeout seconds (real
    // time), the socket failed.
    static foundation::Result<std::string> readLine(int fd, std::size_t maximum, double timeout);
    static bool writeAll(int fd, std::string_view text);
};

} // namespace device
