/*
 * Makes one connection per request: sends the line, closes the sending side, then waits for a
 * single reply line and turns it into an outcome. Failures after connecting count as Refused,
 * since something did accept the connection.
 */
#include "platform/device/InstanceClient.h"

#include "platform/device/SocketLines.h"

#include <cerrno>
#include <sys/socket.h>

namespace device {

bool InstanceClient::isRunning(const std::filesystem::path& path) {
    return bool(SocketLines::connect(path));
}

InstanceClient::Answer InstanceClient::send(const std::filesystem::path& path, const std::string& line,
                                            double timeout) {
    int error = 0;
    auto connected = SocketLines::connect(path, &error);
    if (!connected) {
        // Only these two errors mean that nobody listens; another, such as EACCES, is reported as
        // Refused with its message.
        if (error == ENOENT || error == ECONNREFUSED)
            return {Outcome::NoInstance, {}};
        return {Outcome::Refused, connected.error().message()};
    }
    UniqueFd fd = std::move(connected.value());
    if (!SocketLines::writeAll(fd.get(), line + "\n"))
        return {Outcome::Refused, "the running program closed the connection"};
    ::shutdown(fd.get(), SHUT_WR);
    auto reply = SocketLines::readLine(fd.get(), 4096, timeout);
    if (!reply)
        return {Outcome::Refused, "no answer from the running program: " + reply.error().message()};
    if (*reply == "ok")
        return {Outcome::Accepted, {}};
    // For example, "error: busy" becomes Refused with the message "busy".
    constexpr std::string_view prefix = "error: ";
    if (reply->starts_with(prefix))
        return {Outcome::Refused, reply->substr(prefix.size())};
    return {Outcome::Refused, reply->empty() ? "the running program gave no answer" : "unexpected answer"};
}

} // namespace device
