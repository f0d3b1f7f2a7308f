#include "tests/support/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace testing_support {

std::unique_ptr<XvfbServer> XvfbServer::start(int width, int height, std::string& error) {
    if (!ChildProcess::inPath("Xvfb")) {
        error = "Xvfb is not installed (scripts/setup installs it)";
        return nullptr;
    }
    // Xvfb picks a free display and writes its number to descriptor 3 once it accepts clients.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        error = "Xvfb: no pipe";
        return nullptr;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    auto process = ChildProcess::start(
        {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, {}, ready[1]);
    close(ready[1]);
    if (!process) {
        close(ready[0]);
        error = "Xvfb did not start";
        return nullptr;
    }
    std::string number;
    char byte;
    pollfd entry{ready[0], POLLIN, 0};
    // A minute is a guard against a server that never comes up, not an expected time.
    while (poll(&entry, 1, 60000) > 0 && read(ready[0], &byte, 1) == 1 && byte != '\n')
        number += byte;
    close(ready[0]);
    if (number.empty()) {
        error = "Xvfb did not report its display";
        return nullptr;
    }
    return std::unique_ptr<XvfbServer>(new XvfbServer(std::move(process), ":" + number));
}

} // namespace testing_support
