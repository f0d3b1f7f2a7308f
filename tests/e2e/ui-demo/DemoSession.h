#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/XvfbServer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The UI demo running in a real X window on a private Xvfb screen of 1024 x 768, ready for
// xdotool: the window has the focus and has answered a key press, so that input sent from now
// on reaches it. Tests check ok() (and error()) before anything else.
class DemoSession {
public:
    // Starts the demo with the given arguments (its program path comes first implicitly).
    explicit DemoSession(std::vector<std::string> arguments);

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

    const std::string& display() const { return m_server->display(); }
    const std::vector<std::string>& environment() const { return m_environment; }

    // Runs xdotool with the arguments; its exit status.
    int xdotool(std::vector<std::string> arguments) const;
    int click(int x, int y) const;
    // The next line the demo prints, passing over answers to key presses sent while it settled;
    // "(nothing)" when none came in time.
    std::string nextLine();
    // Asks the demo to quit (key q) and gives its exit status.
    int quit();
    // Presses S so that the demo writes its screenshot (path as given to --screenshot), dumps
    // the X screen into dumpPath with xwd; "" when both worked, else what failed.
    std::string screenshotAndDump(const std::string& path, const std::string& dumpPath);

private:
    bool settle();

    std::unique_ptr<testing_support::XvfbServer> m_server;
    std::vector<std::string> m_environment;
    std::unique_ptr<testing_support::ChildProcess> m_demo;
    std::string m_error;
};

} // namespace e2e
