/*
 * Asks the xdg-mime tool which desktop file handles a scheme or document type. handler and
 * typeHandler check their input and build the query; firstOutputLine runs the tool in a child
 * process and reads its answer through a pipe. An empty string stands for no handler as well as
 * for failure, and canOpen builds on that. Nothing is cached, so each valid query looks for the
 * tool and runs it anew.
 */
#include "platform/device/SchemeRegistry.h"

#include "platform/device/ProgramPath.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace device {
namespace {

// A scheme as URLs write it: a letter, then letters, digits, "+", "-" or ".".
bool isScheme(std::string_view scheme) {
    // The casts matter: isalpha and isalnum are undefined for negative char values.
    return !scheme.empty() && std::isalpha(static_cast<unsigned char>(scheme.front())) &&
           std::all_of(scheme.begin(), scheme.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
           });
}

// The first line xdg-mime prints for the arguments, or "" on any failure.
std::string firstOutputLine(const std::vector<std::string>& arguments) {
    std::string program = findProgram("xdg-mime");
    if (program.empty()) {
        foundation::log("scheme handlers: xdg-mime is not installed (package xdg-utils)");
        return {};
    }
    // Built before the fork, so the child need not allocate memory.
    std::vector<char*> argv{program.data()};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    // Both ends close at exec, but the copy that dup2 makes as descriptor 1 does not inherit the
    // flag and stays open.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    pid_t child = ::fork();
    if (child == 0) {
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 2);
        ::dup2(pipeEnds[1], 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    // read reports the end only when no write end is left open, so the parent's own had to be
    // closed first.
    for (;;) {
        ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || output.size() > 65536)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    // After a failed fork there was no writer, so the loop ended at once and both pipe ends are
    // closed by now.
    if (child < 0)
        return {};
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // This also covers the child's 127 when exec failed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    output = output.substr(0, output.find('\n'));
    output.erase(std::remove_if(output.begin(), output.end(), [](char c) { return c == '\r' || c == ' '; }),
                 output.end());
    return output;
}

} // namespace

std::string SchemeRegistry::handler(std::string_view scheme) {
    if (!isScheme(scheme))
        return {};
    return firstOutputLine({"query", "default", "x-scheme-handler/" + std::string(scheme)});
}

std::string SchemeRegistry::typeHandler(std::string_view mimeType) {
    auto slash = mimeType.find('/');
    // Each half must pass the scheme rule: "text/" fails on its empty half, "a/b/c" on the second
    // slash.
    if (slash == std::string_view::npos || !isScheme(mimeType.substr(0, slash)) ||
        !isScheme(mimeType.substr(slash + 1)))
        return {};
    return firstOutputLine({"query", "default", std::string(mimeType)});
}

bool SchemeRegistry::canOpen(std::string_view url) {
    auto colon = url.find(':');
    return colon != std::string_view::npos && !handler(url.substr(0, colon)).empty();
}

} // namespace device
