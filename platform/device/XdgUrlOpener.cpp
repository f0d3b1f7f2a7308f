/*
 * Looks up xdg-open on each launch and hands it the URL as one argument of a detached process;
 * either failure is logged without the URL and answers false.
 */
#include "platform/device/XdgUrlOpener.h"

#include "platform/device/DetachedProcess.h"
#include "platform/device/ProgramPath.h"
#include "platform/foundation/Log.h"

namespace device {

bool XdgUrlOpener::launch(const std::string& url) {
    std::string program = findProgram("xdg-open");
    if (program.empty()) {
        foundation::log("open URL: xdg-open is not installed (package xdg-utils)");
        return false;
    }
    if (!startDetached({program, url})) {
        foundation::log("open URL: xdg-open could not be started");
        return false;
    }
    return true;
}

} // namespace device
