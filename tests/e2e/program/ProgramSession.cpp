/*
 * Starts the program on a private X server and steers it from outside: xdotool sends the clicks,
 * and the JSON view map the program writes shows their effect. The constructor prepares the
 * screen, environment and arguments once, and launch uses them for the first start and for each
 * restart. Waiting is done by reading the map file again and again, with no other signal from the
 * program. Failures of setup and launch are kept in m_error, so ok() has to be asked before the
 * session is used.
 */
#include "tests/e2e/program/ProgramSession.h"

#include "platform/foundation/File.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

using testing_support::ChildProcess;

namespace program_e2e {

// Each early return leaves m_program null, and program() dereferences it without a test.
ProgramSession::ProgramSession(const std::vector<std::string>& extra,
                               const std::vector<std::string>& environment, bool captureStandardError,
                               LoginPrompt prompt)
    : m_prompt(prompt) {
    if (!ChildProcess::inPath("xdotool")) {
        m_error = "xdotool is not installed (scripts/setup installs it)";
        return;
    }
    // The screen is as large as the window (ORVELLE_WINDOW_SIZE=WxH, else 1024 × 768), which
    // then lies at its origin, so that window points are screen points.
    int width = 1024, height = 768;
    // A size counts only if both numbers are read and positive: "ORVELLE_WINDOW_SIZE=800x600"
    // gives 800 and 600, while "ORVELLE_WINDOW_SIZE=800" leaves 1024 × 768. With several valid
    // ones the last wins.
    for (const std::string& variable : environment)
        if (int w = 0, h = 0;
            std::sscanf(variable.c_str(), "ORVELLE_WINDOW_SIZE=%dx%d", &w, &h) == 2 && w > 0 && h > 0)
            width = w, height = h;
    m_server = testing_support::XvfbServer::start(width, height, m_error);
    if (!m_server)
        return;
    std::filesystem::create_directories(runtime());
    // XDG_RUNTIME_DIR has to be accessible to its owner alone, so the mode is set to exactly 0700
    // whatever the umask was.
    std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all);
    // No session bus (none runs here): without an address the bus library would fork a
    // launcher from the running program, and a child forked from a sanitizer build while
    // another thread allocates can hang for good.
    m_environment = {"DISPLAY=" + m_server->display(),
                     "SDL_VIDEODRIVER=x11",
                     "SDL_AUDIODRIVER=dummy",
                     "ORVELLE_DISPLAY=sdl",
                     "ORVELLE_SCALE=1",
                     "ORVELLE_WINDOW_SIZE=1024x768",
                     "XDG_RUNTIME_DIR=" + runtime().string(),
                     "ORVELLE_LOCATION=none",
                     "ORVELLE_VOLUME=gain",
                     "DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null/no-session-bus"};
    for (const std::string& variable : environment) {
        // The name keeps its '=', so that "ORVELLE_SCALE=" cannot match a longer name that starts
        // the same way. Each variable must contain a '=': without one npos + 1 is 0, the name is
        // empty, and as a prefix of every entry it would erase them all.
        const std::string name = variable.substr(0, variable.find('=') + 1);
        std::erase_if(m_environment, [&](const std::string& own) { return own.rfind(name, 0) == 0; });
        m_environment.push_back(variable);
    }
    // The last three options each stand directly before their value, because the loop below erases
    // them as pairs.
    std::vector<std::string> arguments = {
        ORVELLE_PROGRAM, "--home", home().string(),   "--view-map", viewMapPath().string(),
        "--network",     "off",    "--accelerometer", "none",       "--microphone",
        "none"};
    // An option given in extra replaces the session's own.
    for (const char* option : {"--accelerometer", "--microphone", "--network"})
        if (std::find(extra.begin(), extra.end(), option) != extra.end())
            if (auto own = std::find(arguments.begin(), arguments.end(), option); own != arguments.end())
                arguments.erase(own, own + 2);
    // With "--microphone" in extra, the pair "--microphone" "none" is gone by now, so the option
    // appears once.
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    // The path after the script becomes $0 and the program with its options becomes "$@", so no
    // argument needs quoting. The redirection appends, which keeps the output of earlier runs
    // after a restart.
    if (captureStandardError) // the shell gives way to the program, which keeps its process id
        arguments.insert(arguments.begin(),
                         {"/bin/sh", "-c", "exec \"$@\" 2>>\"$0\"", standardErrorPath().string()});
    m_arguments = std::move(arguments);
    launch();
}

bool ProgramSession::launch() {
    m_program = ChildProcess::start(m_arguments, m_environment);
    if (!m_program) {
        m_error = "orvelle does not start";
        return false;
    }
    // The tabs count as reached only when no prompt is up, so a map that has both a selectedTab
    // and the Skip button is still the prompt.
    auto prompt = [](const foundation::Value& map) { return findView(map, named("skipButton")) != nullptr; };
    auto tabs = [&](const foundation::Value& map) { return map["selectedTab"].isNumber() && !prompt(map); };
    // A first run shows the Facebook login prompt before the tabs.
    if (!waitFor(
            [&](const foundation::Value& map) { return tabs(map) || findView(map, named("skipButton")); }))
        m_error = "orvelle wrote no view map with the tab container";
    else if (auto map = viewMap(); !tabs(map) && m_prompt == LoginPrompt::Skip) {
        // The map was read again after the wait and may differ from the one that passed, so the
        // button is looked up anew and its absence is an error. With LoginPrompt::Leave this
        // branch is not entered and the prompt stays.
        const foundation::Dictionary* skip = findView(map, named("skipButton"));
        if (!skip || !clickUntil(*skip, tabs))
            m_error = "the login prompt's Skip did not lead to the tab container";
    }
    // Nothing here clears m_error, so an error from before also makes the launch count as failed.
    return ok();
}

bool ProgramSession::restart(const std::function<void()>& whileStopped) {
    if (!m_program)
        return false;
    ::kill(m_program->pid(), SIGTERM);
    // The wait makes sure the old process is gone before whileStopped touches its files and before
    // a second one starts on the same home.
    if (int status = m_program->wait(); status != 0) {
        m_error = "orvelle ended with status " + std::to_string(status);
        return false;
    }
    if (whileStopped)
        whileStopped();
    std::filesystem::remove(viewMapPath()); // the next map is the new run's
    return launch();
}

// A file that cannot be read and text that does not parse both give a null value. The polling
// methods take that as "not yet" and try again.
foundation::Value ProgramSession::viewMap() const {
    auto bytes = foundation::File::read(viewMapPath(), 1 << 22);
    if (!bytes)
        return {};
    auto value = foundation::Json::parse(std::string(bytes->begin(), bytes->end()));
    return value ? *value : foundation::Value();
}

// Without captureStandardError the log is not created, and the result is empty.
std::string ProgramSession::standardError() const {
    auto bytes = foundation::File::read(standardErrorPath(), 1 << 24);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// 600 pauses of 100 ms make the minute, with the time for reading on top. The check is called only
// with a dictionary, so it may look up keys at once. A program that has ended is not noticed, and
// the wait then runs its full length.
bool ProgramSession::waitFor(const std::function<bool(const foundation::Value&)>& check) const {
    for (int attempt = 0; attempt < 600; ++attempt) {
        if (auto map = viewMap(); map.dictionary() && check(map))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Clicks up to 10 times and polls 30 × 100 ms after each, about 30 seconds in all. The first click
// comes before any check, even if the check would already pass. On a button that toggles, an
// effect that takes longer than 3 seconds to show is followed by another click.
bool ProgramSession::clickUntil(const foundation::Dictionary& view,
                                const std::function<bool(const foundation::Value&)>& check) {
    // The middle is worked out once, so a view that moves later is not followed. With x = 10 and w
    // = 25 it is 10 + 12 = 22. The result serves as a screen point because the scale is 1 and the
    // window lies at the origin.
    int x = int(view["x"].integer().value_or(0) + view["w"].integer().value_or(0) / 2);
    int y = int(view["y"].integer().value_or(0) + view["h"].integer().value_or(0) / 2);
    for (int attempt = 0; attempt < 10; ++attempt) {
        ChildProcess::run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"},
                          m_environment);
        for (int wait = 0; wait < 30; ++wait) {
            if (auto map = viewMap(); map.dictionary() && check(map))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    return false;
}

int ProgramSession::handOver(std::vector<std::string> arguments) const {
    // The options go in front, so {"--push", file} runs as the program with --home HOME --push
    // file. The home and environment are those of the running program.
    arguments.insert(arguments.begin(), {ORVELLE_PROGRAM, "--home", home().string()});
    return ChildProcess::run(arguments, m_environment);
}

int ProgramSession::windowCount() const {
    // xdotool prints one window id per line, so lines are counted. The anchors in the pattern
    // leave out longer titles. A search that does not start counts as 0 windows.
    auto search =
        ChildProcess::start({"xdotool", "search", "--onlyvisible", "--name", "^Orvelle$"}, m_environment);
    int count = 0;
    while (search && search->readLine(10))
        ++count;
    return count;
}

bool ProgramSession::screenshot(const std::filesystem::path& file) const {
    return ChildProcess::run({"xwd", "-root", "-silent", "-out", file.string()}, m_environment) == 0;
}

// The result points into the map's data, so the map has to outlive its use. Entries that are not
// dictionaries are passed over, and a map without views gives nullptr.
const foundation::Dictionary* findView(const foundation::Value& map, const ViewCheck& check) {
    if (const auto* views = map["views"].array())
        for (const auto& view : *views)
            if (view.dictionary() && check(*view.dictionary()))
                return view.dictionary();
    return nullptr;
}

ViewCheck named(std::string name) {
    // The name is captured by value, so the check can be kept after the argument is gone.
    return [name](const foundation::Dictionary& view) {
        const auto* text = view["name"].string();
        return text && *text == name;
    };
}

ViewCheck tagged(int tag) {
    return [tag](const foundation::Dictionary& view) {
        // The tab bar's buttons: the music tab's own chooser buttons carry tags of the same range.
        const auto* kind = view["kind"].string();
        const auto* action = view["action"].string();
        return view["tag"].integer() == tag && kind && *kind == "button" && action &&
               *action == "onTabButton";
    };
}

} // namespace program_e2e
