/*
 * Provides the client's connection and the line traffic of a Unix stream socket. connect hands
 * ownership of the new socket to the caller, while readLine and writeAll borrow a descriptor and
 * do not close it. readLine keeps no bytes between calls: what arrives in the same read after the
 * newline is dropped, so it suits an exchange of one line at a time.
 */
#include "platform/device/SocketLines.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace device {

foundation::Result<UniqueFd> SocketLines::connect(const std::filesystem::path& path, int* errorNumber) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // An equal size is too long as well, since the copy below includes the terminating zero.
    if (text.size() >= sizeof(address.sun_path)) {
        if (errorNumber)
            *errorNumber = ENAMETOOLONG;
        return foundation::Error::fromErrno("connect " + text, ENAMETOOLONG);
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd || ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // Saved at once, because later calls may overwrite errno.
        int error = errno;
        if (errorNumber)
            *errorNumber = error;
        return foundation::Error::fromErrno("connect " + text, error);
    }
    return fd;
}

foundation::Result<std::string> SocketLines::readLine(int fd, std::size_t maximum, double timeout) {
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole line, so a sender that trickles bytes cannot extend it.
    auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
    std::string line;
    char buffer[1024];
    for (;;) {
        // Rounded down to milliseconds; the test below keeps a negative value from poll, where it
        // would mean waiting forever.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return foundation::Error("no whole line within " + std::to_string(int(timeout)) + " seconds");
        pollfd watched{fd, POLLIN, 0};
        int ready = ::poll(&watched, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return foundation::Error::fromErrno("read line", errno);
        // Back to the top, where the deadline test reports the timeout.
        if (ready == 0)
            continue;
        ssize_t count = ::recv(fd, buffer, sizeof(buffer), 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return foundation::Error::fromErrno("read line", errno);
        if (count == 0)
            return line; // the other end finished
        std::string_view got(buffer, std::size_t(count));
        auto newline = got.find('\n');
        line.append(got.substr(0, newline));
        // The newline is not counted: with a maximum of 10, ten bytes and a newline pass, eleven
        // bytes fail.
        if (line.size() > maximum)
            return foundation::Error("line longer than " + std::to_string(maximum) + " bytes");
        if (newline != std::string_view::npos)
            return line;
    }
}

bool SocketLines::writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return in place of a SIGPIPE that could
        // end the process.
        ssize_t count = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        // send may take only a part: if 4 of 10 bytes went out, the next turn sends the other 6.
        text.remove_prefix(std::size_t(count));
    }
    return true;
}

} // namespace device
