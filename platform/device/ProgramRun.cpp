#include "platform/device/ProgramRun.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace device {

foundation::Result<int> runProgram(const std::string& path, const std::vector<std::string>& arguments) {
    // Everything the child needs is made before the fork: after it only async-signal-safe
    // calls are allowed.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The child writes its exec error here; a successful exec closes the pipe unwritten.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return foundation::Error::fromErrno("run " + path, errno);
    pid_t child = ::fork();
    if (child < 0) {
        int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return foundation::Error::fromErrno("run " + path, error);
    }
    if (child == 0) {
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            if (null > 2)
                ::close(null);
        }
        ::execv(argv[0], argv.data());
        int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int execError = 0;
    ssize_t got;
    while ((got = ::read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof execError))
        return foundation::Error::fromErrno("run " + path, execError);
    if (!WIFEXITED(status))
        return foundation::Error("run " + path + ": ended by a signal");
    return WEXITSTATUS(status);
}

} // namespace device
