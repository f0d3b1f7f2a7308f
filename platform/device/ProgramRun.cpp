#include "platform/device/ProgramRun.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace device {
namespace {

constexpr long pollNanoseconds = 20'000'000;
// The go-between's status when the program was still running at the limit.
constexpr int stillRunning = 0;
constexpr int killedBySignal = 126;

// In the go-between, after fork: async-signal-safe calls only.
[[noreturn]] void runAndWait(char* const* argv, int report, long polls) {
    pid_t program = ::fork();
    if (program == 0) {
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            if (null > 2)
                ::close(null);
        }
        ::execv(argv[0], argv);
        int error = errno;
        (void)!::write(report, &error, sizeof error);
        ::_exit(127);
    }
    ::close(report);
    if (program < 0)
        ::_exit(127);
    for (long poll = 0; poll < polls; ++poll) {
        int status = 0;
        pid_t ended = ::waitpid(program, &status, WNOHANG);
        if (ended == program)
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : killedBySignal);
        if (ended < 0 && errno != EINTR)
            ::_exit(127);
        timespec pause{0, pollNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
    // Still running: it is left to init, which reaps it.
    ::_exit(stillRunning);
}

} // namespace

foundation::Result<int> runProgram(const std::string& path, const std::vector<std::string>& arguments,
                                   double waitAtMost) {
    // Everything the children need is made before the fork.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    long polls = waitAtMost > 0 ? long(waitAtMost * 1e9 / double(pollNanoseconds)) + 1 : 1;
    // The program writes its exec error here; a successful exec closes the pipe unwritten.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return foundation::Error::fromErrno("run " + path, errno);
    pid_t between = ::fork();
    if (between < 0) {
        int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return foundation::Error::fromErrno("run " + path, error);
    }
    if (between == 0) {
        ::close(report[0]);
        runAndWait(argv.data(), report[1], polls);
    }
    ::close(report[1]);
    int execError = 0;
    ssize_t got;
    while ((got = ::read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    int status = 0;
    while (::waitpid(between, &status, 0) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof execError))
        return foundation::Error::fromErrno("run " + path, execError);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == killedBySignal)
        return foundation::Error("run " + path + ": ended by a signal");
    return WEXITSTATUS(status);
}

} // namespace device
