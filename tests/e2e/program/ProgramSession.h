#pragma once

#include "platform/foundation/Value.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/XvfbServer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace program_e2e {

// orvelle in a real X window on a private Xvfb screen (of the window's size, ORVELLE_WINDOW_SIZE when
// `environment` sets it), with a home, a socket folder and a view map of its own.
// `environment` adds variables ("NAME=value") or replaces the session's own ones of the same
// name; `extra` options --accelerometer, --microphone and --network replace
// the session's own. With captureStandardError the program's standard error goes to
// standardErrorPath() instead of the test's. The Facebook login prompt of a first run is
// skipped, so that each launch ends on the tab container, unless the prompt is left.
class ProgramSession {
public:
    enum class LoginPrompt { Skip, Leave };

    explicit ProgramSession(const std::vector<std::string>& extra = {},
                            const std::vector<std::string>& environment = {},
                            bool captureStandardError = false, LoginPrompt prompt = LoginPrompt::Skip);

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    std::filesystem::path home() const { return m_folder.path() / "home"; }
    std::filesystem::path runtime() const { return m_folder.path() / "runtime"; }
    std::filesystem::path viewMapPath() const { return m_folder.path() / "map.json"; }
    std::filesystem::path standardErrorPath() const { return m_folder.path() / "stderr.log"; }
    // What the program wrote to its standard error so far (with captureStandardError).
    std::string standardError() const;
    testing_support::ChildProcess& program() { return *m_program; }
    // The variables the program runs with (DISPLAY among them), for other X clients.
    const std::vector<std::string>& environment() const { return m_environment; }

    foundation::Value viewMap() const;
    // Waits (up to a minute) until the view map passes the check.
    bool waitFor(const std::function<bool(const foundation::Value&)>& check) const;
    // Clicks the middle of the view until the view map passes the check (SDL drops clicks
    // that come just after the window took the focus).
    bool clickUntil(const foundation::Dictionary& view,
                    const std::function<bool(const foundation::Value&)>& check);
    // Ends the program with SIGTERM and starts it again with the same options on the same
    // home (a second launch), running whileStopped in between; false, with error() set, when
    // it does not end cleanly or does not come back.
    bool restart(const std::function<void()>& whileStopped = {});
    // Runs `orvelle --home HOME arguments...` as a later start; its exit status.
    int handOver(std::vector<std::string> arguments) const;
    // The visible windows named Orvelle.
    int windowCount() const;
    // Writes the whole screen to file as an X window dump (xwd); whether it did.
    bool screenshot(const std::filesystem::path& file) const;

private:
    // Starts the program with m_arguments and waits for its first view map with the tab
    // container or the login prompt (skipped unless left).
    bool launch();

    testing_support::TemporaryDirectory m_folder;
    std::unique_ptr<testing_support::XvfbServer> m_server;
    std::vector<std::string> m_environment;
    std::vector<std::string> m_arguments;
    std::unique_ptr<testing_support::ChildProcess> m_program;
    LoginPrompt m_prompt;
    std::string m_error;
};

using ViewCheck = std::function<bool(const foundation::Dictionary&)>;

// The first view in the map that passes the check; nullptr when none.
const foundation::Dictionary* findView(const foundation::Value& map, const ViewCheck& check);
// A view by its outlet name.
ViewCheck named(std::string name);
// A button of the tab bar by its tag.
ViewCheck tagged(int tag);

} // namespace program_e2e
