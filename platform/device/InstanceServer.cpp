/*
 * Serves a Unix socket on its own thread, one connection at a time. listen() settles ownership
 * with a file lock before it touches the socket path, and the constructor starts the thread on a
 * socket that is already listening. From there serve() accepts, answer() checks the user and reads
 * the line, handle() runs it on the run loop and waits, and finish() sends the reply and drains
 * the connection. The destructor raises m_stopping, wakes the thread through a pipe and joins it.
 */
#include "platform/device/InstanceServer.h"

#include "platform/device/SocketLines.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace device {

foundation::Result<std::unique_ptr<InstanceServer>>
InstanceServer::listen(const std::filesystem::path& path, std::shared_ptr<foundation::RunLoop> loop,
                       Handler handler) {
    const std::string& text = path.native();
    sockaddr_un address{};
    // The terminating null must fit too: with Linux's 108-byte sun_path, the longest path is 107
    // bytes.
    if (text.size() >= sizeof(address.sun_path))
        return foundation::Error("socket path " + text + ": longer than a Unix socket takes");
    // Whoever holds the lock beside the socket owns the socket: a program that ended let go
    // of it, so its socket can be replaced safely.
    std::string lockPath = text + ".lock";
    // The lock file is left in place for good. Removing it could let two programs each lock a
    // different file under the same name.
    UniqueFd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock)
        return foundation::Error::fromErrno("socket lock " + lockPath, errno);
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return foundation::Error(AlreadyRunning);
        return foundation::Error::fromErrno("socket lock " + lockPath, errno);
    }
    struct stat status {};
    // lstat() does not follow links, so a symbolic link counts as something else, and nothing but
    // a socket is ever unlinked here.
    if (::lstat(text.c_str(), &status) == 0) {
        if (!S_ISSOCK(status.st_mode))
            return foundation::Error("socket path " + text + ": something else is there");
        if (::unlink(text.c_str()) != 0)
            return foundation::Error::fromErrno("replace stale socket " + text, errno);
        foundation::log("instance socket: replaced the one a program that ended left");
    }
    UniqueFd listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listening)
        return foundation::Error::fromErrno("socket", errno);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    if (::bind(listening.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return foundation::Error::fromErrno("bind " + text, errno);
    ::chmod(text.c_str(), 0600);
    if (::listen(listening.get(), 8) != 0)
        return foundation::Error::fromErrno("listen " + text, errno);
    return std::unique_ptr<InstanceServer>(
        new InstanceServer(path, std::move(listening), std::move(lock), std::move(loop), std::move(handler)));
}

InstanceServer::InstanceServer(std::filesystem::path path, UniqueFd listening, UniqueFd lock,
                               std::shared_ptr<foundation::RunLoop> loop, Handler handler)
    : m_path(std::move(path)), m_listening(std::move(listening)), m_lock(std::move(lock)),
      m_loop(std::move(loop)), m_handler(std::move(handler)) {
    // Without the pipe the server still works; serve() then polls with a timeout instead.
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) == 0) {
        m_wake[0].reset(pipe[0]);
        m_wake[1].reset(pipe[1]);
    }
    // Started last, once every member the thread reads has been set.
    m_thread = std::thread([this] { serve(); });
}

InstanceServer::~InstanceServer() {
    m_stopping = true;
    if (m_wake[1]) {
        char byte = 0;
        [[maybe_unused]] auto written = ::write(m_wake[1].get(), &byte, 1);
    }
    // The socket is removed after the thread has ended but while m_lock is still held, since
    // members go after this body. A successor cannot have bound its own socket yet, so the one
    // removed is this server's.
    m_thread.join();
    ::unlink(m_path.c_str());
}

void InstanceServer::serve() {
    while (!m_stopping) {
        pollfd watched[2] = {{m_listening.get(), POLLIN, 0}, {m_wake[0].get(), POLLIN, 0}};
        // With the pipe, poll() waits without limit and the destructor's byte ends the wait.
        // Without it, a 200 ms timeout lets the loop notice m_stopping.
        int ready = ::poll(watched, m_wake[0] ? 2 : 1, m_wake[0] ? -1 : 200);
        if (ready < 0 && errno != EINTR) {
            foundation::logf("instance socket: {}", std::strerror(errno));
            return;
        }
        if (ready <= 0 || !(watched[0].revents & POLLIN))
            continue;
        UniqueFd connection(::accept4(m_listening.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (connection)
            answer(connection.get());
    }
}

void InstanceServer::answer(int connection) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    // The kernel supplies these credentials, so the other end cannot choose them.
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
        foundation::logf("instance socket: refused a connection of user {}", peer.uid);
        finish(connection, "error: refused: another user\n");
        return;
    }
    auto line = SocketLines::readLine(connection, MaximumLine, LineTimeout);
    finish(connection, line ? handle(*line) : "error: " + line.error().message() + "\n");
}

void InstanceServer::finish(int connection, const std::string& reply) {
    SocketLines::writeAll(connection, reply);
    // What the other end sent and nobody read would turn the answer into a reset
    // connection on its side: read it away (for a moment at most) before closing.
    ::shutdown(connection, SHUT_WR);
    pollfd watched{connection, POLLIN, 0};
    char buffer[4096];
    // Ends when the peer closes, on an error, after a second of silence or once 1 MiB has been
    // read, so a peer that keeps sending cannot hold the thread forever.
    for (std::size_t drained = 0; drained < (1u << 20) && ::poll(&watched, 1, 1000) > 0;) {
        ssize_t count = ::recv(connection, buffer, sizeof(buffer), 0);
        if (count <= 0)
            break;
        drained += std::size_t(count);
    }
}

std::string InstanceServer::handle(const std::string& line) {
    // Shared with the posted task because this function may return first when the server stops.
    // The task also copies the handler and the line, so it needs nothing from this object.
    auto answered = std::make_shared<std::promise<std::string>>();
    auto future = answered->get_future();
    m_loop->post([handler = m_handler, line, answered] {
        auto result = handler(line);
        answered->set_value(result ? "ok\n" : "error: " + result.error().message() + "\n");
    });
    // Waits in 100 ms steps rather than for good: if the destructor runs on the loop's own thread,
    // the task cannot run while it joins, and only m_stopping ends the wait.
    while (future.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        if (m_stopping)
            return "error: the program is ending\n";
    return future.get();
}

} // namespace device
