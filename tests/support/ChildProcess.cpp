/*
 * Starts programs with posix_spawnp, reads their output through a pipe and collects their exit
 * status. start() returns an object that owns the child and the pipe's read end, while run()
 * blocks until the program ends and keeps nothing. Once a child has been reaped its status is
 * stored, and wait(), waitFor() and the destructor consult that flag before touching the pid
 * again.
 */
#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace testing_support {
namespace {

// The test's environment with the given variables set over it.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& overrides) {
    std::vector<std::string> merged;
    for (char** each = environ; *each; ++each) {
        std::string entry = *each;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // Names are compared up to the "=", so an override "HOME=/tmp/x" drops the inherited
        // "HOME=..." entry. Leaving both in would make it depend on the child's lookup which one
        // counts.
        for (const auto& override : overrides)
            replaced = replaced || override.substr(0, override.find('=')) == name;
        if (!replaced)
            merged.push_back(entry);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

// The result points into the given strings, so they must stay alive and unchanged while it is
// used. The closing null is how argv and envp mark their end.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& each : strings)
        result.push_back(each.data());
    result.push_back(nullptr);
    return result;
}

int exitStatus(int status) {
    // A program that exits with 3 gives 3; one ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            posix_spawn_file_actions_t* actions) {
    // Local copies provide the writable characters that argv and envp need, and they last until
    // the spawn call has returned.
    auto argumentCopy = arguments;
    auto environmentCopy = mergedEnvironment(environment);
    auto argv = pointers(argumentCopy);
    auto envp = pointers(environmentCopy);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& arguments,
                                                  const std::vector<std::string>& environment, int keepFd) {
    int output[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child. The duplicate made on
    // standard output does not carry the flag, so that one survives.
    if (pipe2(output, O_CLOEXEC) != 0)
        return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
    pid_t pid = spawn(arguments, environment, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or reading would not reach the end of output after the
    // child exits.
    close(output[1]);
    if (pid < 0) {
        close(output[0]);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, output[0]));
}

int ChildProcess::run(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment) {
    pid_t pid = spawn(arguments, environment, nullptr);
    if (pid < 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return exitStatus(status);
}

bool ChildProcess::inPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // Walks the list between colons: "/usr/bin:/bin" gives "/usr/bin" from 0 to 8, then "/bin"
    // from 9, where no colon is left and the loop ends. Empty entries are skipped.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        std::string folder =
            folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

ChildProcess::~ChildProcess() {
    // After reaping, the system may give the pid to another process, so no signal is sent then.
    // The wait that follows the signal has no limit, so the child has to end on SIGTERM.
    if (!m_reaped) {
        kill(m_pid, SIGTERM);
        wait();
    }
    close(m_output);
}

std::optional<std::string> ChildProcess::readLine(double limitSeconds) {
    for (;;) {
        // Buffered text is looked at before polling, because one read may bring several lines:
        // "a\nb" returns "a" and keeps "b" for the next call.
        auto newline = m_buffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            return line;
        }
        pollfd entry{m_output, POLLIN, 0};
        int ready = poll(&entry, 1, static_cast<int>(limitSeconds * 1000));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char chunk[512];
        ssize_t got = read(m_output, chunk, sizeof chunk);
        // Zero means the writing side is closed, and a negative result is an error; both end the
        // reading.
        if (got <= 0)
            return std::nullopt;
        m_buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

int ChildProcess::wait() {
    // A child can be reaped just once, so later calls return the stored status.
    if (m_reaped)
        return m_status;
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_reaped = true;
    m_status = exitStatus(status);
    return m_status;
}

std::optional<int> ChildProcess::waitFor(double limitSeconds) {
    // The steady clock is not moved by changes to the system time.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!m_reaped) {
        int status = 0;
        // WNOHANG returns 0 at once while the child runs. Asking before checking the limit means
        // that even a limit of 0 reports a child that has already ended.
        const pid_t ended = waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid) {
            m_reaped = true;
            m_status = exitStatus(status);
        } else if (ended < 0 && errno != EINTR) {
            m_reaped = true; // not ours to wait for any more
        } else if (std::chrono::steady_clock::now() >= limit) {
            // The child stays unreaped, so the caller can wait again or leave it to the
            // destructor.
            return std::nullopt;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return m_status;
}

} // namespace testing_support
