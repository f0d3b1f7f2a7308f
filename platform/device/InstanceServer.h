#pragma once

#include "platform/device/UniqueFd.h"
#include "platform/foundation/Result.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace foundation {
class RunLoop;
}

namespace device {

// The running program's end of its instance socket (see InstanceSocketPath): a later start
// of the program for the same sandbox connects, sends one line (at most MaximumLine bytes
// and a newline, within LineTimeout seconds) and gets back "ok" or "error: <reason>". The
// line is handed to the handler on the given run loop, and the answer waits for the
// handler. Connections of other users are refused. The socket is served by a thread of its
// own that reads no clock, so a simulated clock does not wait for it.
class InstanceServer {
public:
    static constexpr std::size_t MaximumLine = 4096;
    static constexpr double LineTimeout = 5; // seconds, real time

    // Returns an error for the line to refuse it with.
    using Handler = std::function<foundation::Result<void>(const std::string& line)>;

    // Listens at path. A socket left there by a program that ended is replaced; one that a
    // running program answers on is an error (InstanceServer::AlreadyRunning).
    static foundation::Result<std::unique_ptr<InstanceServer>>
    listen(const std::filesystem::path& path, std::shared_ptr<foundation::RunLoop> loop, Handler handler);
    static constexpr const char* AlreadyRunning = "another instance answers on its socket";

    ~InstanceServer(); // stops serving and removes the socket
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    InstanceServer(std::filesystem::path path, UniqueFd listening, UniqueFd lock,
                   std::shared_ptr<foundation::RunLoop> loop, Handler handler);
    void serve();
    void answer(int connection);
    void finish(int connection, const std::string& reply);
    std::string handle(const std::string& line);

    std::filesystem::path m_path;
    UniqueFd m_listening;
    UniqueFd m_lock;
    UniqueFd m_wake[2];
    std::shared_ptr<foundation::RunLoop> m_loop;
    Handler m_handler;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

} // namespace device
