#include "platform/device/XdgUrlOpener.h"

#include "platform/device/ProgramPath.h"
#include "platform/foundation/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace device {

bool XdgUrlOpener::launch(const std::string& url) {
    std::string program = findProgram("xdg-open");
    if (program.empty()) {
        foundation::log("open URL: xdg-open is not installed (package xdg-utils)");
        return false;
    }
    std::vector<char*> arguments{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = ::fork();
    if (child < 0) {
        foundation::logf("open URL: fork: {}", std::strerror(errno));
        return false;
    }
    if (child == 0) {
        // The child starts xdg-open in a grandchild and exits, so the grandchild is
        // reparented and never left for us to reap.
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            int null = ::open("/dev/null", O_RDONLY);
            if (null >= 0) {
                ::dup2(null, 0);
                if (null > 2)
                    ::close(null);
            }
            ::execv(arguments[0], arguments.data());
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        foundation::log("open URL: xdg-open could not be started");
        return false;
    }
    return true;
}

} // namespace device
