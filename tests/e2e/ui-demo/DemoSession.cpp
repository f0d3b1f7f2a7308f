#include "tests/e2e/ui-demo/DemoSession.h"

namespace e2e {

using testing_support::ChildProcess;

DemoSession::DemoSession(std::vector<std::string> arguments) {
    for (const char* tool : {"Xvfb", "xdotool", "xmodmap"}) {
        if (!ChildProcess::inPath(tool)) {
            m_error = std::string(tool) + " is not installed (scripts/setup installs it)";
            return;
        }
    }
    m_server = testing_support::XvfbServer::start(1024, 768, m_error);
    if (!m_server)
        return;
    // No session bus (none runs here): without an address the bus library would fork a
    // launcher from the running program, and a child forked from a sanitizer build while
    // another thread allocates can hang for good.
    m_environment = {"DISPLAY=" + m_server->display(),
                     "SDL_VIDEODRIVER=x11",
                     "SDL_AUDIODRIVER=dummy",
                     "ORVELLE_DISPLAY=sdl",
                     "ORVELLE_SCALE=1",
                     "ORVELLE_WINDOW_SIZE=1024x768",
                     "DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null/no-session-bus"};
    arguments.insert(arguments.begin(), ORVELLE_UI_DEMO);
    m_demo = ChildProcess::start(arguments, m_environment);
    if (!m_demo) {
        m_error = "the demo does not start";
        return;
    }
    if (m_demo->readLine(120) != "ready") {
        m_error = "the demo did not say it was ready";
        return;
    }
    // xdotool types a character missing from the keymap by binding it to a spare key for a
    // moment; a busy demo looks the key up after it was unbound and loses the character. So
    // the non-ASCII letters the tests type get keys of their own while the demo is connected
    // (the server resets its keymap once the last client has gone).
    if (ChildProcess::run({"xmodmap", "-e", "keycode 251 = eacute Eacute"}, m_environment) != 0) {
        m_error = "xmodmap could not add the accented letters to the keymap";
        return;
    }
    if (!settle() && m_error.empty())
        m_error = "the demo's window did not take the focus";
}

bool DemoSession::settle() {
    // Without a window manager the window is at 0, 0. It is looked for again until it takes
    // the focus, in case the window system replaced it meanwhile.
    bool focused = false;
    for (int attempt = 0; attempt < 20 && !focused; ++attempt) {
        auto search = ChildProcess::start(
            {"xdotool", "search", "--sync", "--onlyvisible", "--name", "Orvelle UI demo"}, m_environment);
        if (!search)
            return false;
        auto windowId = search->readLine(120);
        if (!windowId || search->wait() != 0)
            return false;
        focused = xdotool({"windowfocus", "--sync", *windowId}) == 0;
    }
    if (!focused)
        return false;
    // SDL drops key presses that come before it has taken the focus in, and clicks that come
    // within moments of it: a key is pressed until the demo answers one.
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (xdotool({"mousemove", "900", "700", "key", "p"}) != 0)
            return false;
        if (auto answer = m_demo->readLine(2)) {
            if (*answer == "key P")
                return true;
            m_error = "the demo answered \"" + *answer + "\" to a key press";
            return false;
        }
    }
    return false;
}

int DemoSession::xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    return ChildProcess::run(arguments, m_environment);
}

int DemoSession::click(int x, int y) const {
    return xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

std::string DemoSession::nextLine() {
    auto line = m_demo->readLine(120);
    while (line == "key P")
        line = m_demo->readLine(120);
    return line.value_or("(nothing)");
}

std::string DemoSession::screenshotAndDump(const std::string& path, const std::string& dumpPath) {
    if (xdotool({"key", "s"}) != 0)
        return "xdotool could not press S";
    if (std::string line = nextLine(); line != "screenshot " + path)
        return "the demo answered \"" + line + "\" to S";
    if (ChildProcess::run({"xwd", "-root", "-silent", "-display", display(), "-out", dumpPath},
                          m_environment) != 0)
        return "xwd could not dump the screen";
    return "";
}

int DemoSession::quit() {
    if (xdotool({"key", "q"}) != 0)
        return -1;
    return m_demo->wait();
}

} // namespace e2e
