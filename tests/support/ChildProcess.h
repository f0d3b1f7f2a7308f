#pragma once

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// A program a test runs: started with the test's environment plus the given variables
// ("NAME=value"), its standard output read line by line. It is ended (SIGTERM) and reaped
// when the object goes, unless it ended before.
class ChildProcess {
public:
    // Starts arguments[0] (looked up in PATH) with the rest as arguments; nullptr when it
    // cannot start. With keepFd, that descriptor of the caller becomes descriptor 3 of the
    // child.
    static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments,
                                               const std::vector<std::string>& environment = {},
                                               int keepFd = -1);
    // Runs a program to its end, its output going to the test's; its exit status (-1 when it
    // could not run or was killed).
    static int run(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {});
    // Whether a program of that name is in PATH.
    static bool inPath(const std::string& name);

    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of output without its newline; nullopt at the end of the output or when
    // none came within the time limit (a guard against a hanging program, in seconds).
    std::optional<std::string> readLine(double limitSeconds);
    // Waits for the end; the exit status, or -1 when it was killed.
    int wait();
    // The same within a time limit (a guard against a program that hangs, in seconds):
    // nullopt while it still runs then.
    std::optional<int> waitFor(double limitSeconds);
    pid_t pid() const { return m_pid; }

private:
    ChildProcess(pid_t pid, int output) : m_pid(pid), m_output(output) {}

    pid_t m_pid;
    int m_output;
    std::string m_buffer;
    bool m_reaped = false;
    int m_status = -1;
};

} // namespace testing_support
