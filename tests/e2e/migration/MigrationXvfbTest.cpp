#include "tests/e2e/program/ProgramSession.h"

#include "platform/foundation/Json.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace program_e2e;
using testing_support::ChildProcess;
namespace fs = std::filesystem;

namespace {

// The migration screen's web view showing the page id.
ViewCheck showing(const std::string& page) {
    return [page](const foundation::Dictionary& view) {
        const auto* kind = view["kind"].string();
        const auto* address = view["address"].string();
        return kind && *kind == "web" && address && address->find("#page=" + page + "&") != std::string::npos;
    };
}

std::function<bool(const foundation::Value&)> shows(const std::string& page) {
    return [page](const foundation::Value& map) { return findView(map, showing(page)) != nullptr; };
}

// The link to address on the page the view shows, as a view to click; nullopt when none shows.
std::optional<foundation::Dictionary> link(const foundation::Dictionary& page, const std::string& address) {
    if (const auto* links = page["links"].array())
        for (const auto& item : *links)
            if (const auto* shown = item.dictionary();
                shown && (*shown)["address"].string() && *(*shown)["address"].string() == address)
                return *shown;
    return std::nullopt;
}

// A desktop of its own: the folders where programs register for schemes and types, and the
// runtime folder that holds the named pasteboards.
struct Desktop {
    Desktop() {
        for (const char* folder : {"data/applications", "config", "system", "runtime"})
            fs::create_directories(root.path() / folder);
        fs::permissions(root.path() / "runtime", fs::perms::owner_all);
    }
    std::vector<std::string> environment() const {
        return {"XDG_DATA_HOME=" + (root.path() / "data").string(),
                "XDG_CONFIG_HOME=" + (root.path() / "config").string(),
                "XDG_DATA_DIRS=" + (root.path() / "system").string(),
                "XDG_RUNTIME_DIR=" + (root.path() / "runtime").string(),
                "XDG_CURRENT_DESKTOP=",
                "DE=generic"};
    }
    // orvelle as the program that opens migration documents, handing them to the running one.
    void registerProgram(const fs::path& home) const {
        std::ofstream(root.path() / "data" / "applications" / "orvelle.desktop")
            << "[Desktop Entry]\nType=Application\nName=Orvelle\nExec=\"" << ORVELLE_PROGRAM << "\" --home \""
            << home.string() << "\" %f\nMimeType=application/x-tbkx;\n";
    }
    fs::path sibling() const { return root.path() / "sibling"; }

    testing_support::TemporaryDirectory root;
};

// A night recorded by the night tool into the home, its folder. The tool records eight hours
// of simulated night, which takes minutes in a sanitizer build: the wait is generous.
fs::path recordNight(const fs::path& home) {
    auto tool = ChildProcess::start({ORVELLE_NIGHT, "demo"}, {"ORVELLE_HOME=" + home.string()});
    if (!tool)
        return {};
    auto line = tool->readLine(900);
    tool->wait();
    if (!line)
        return {};
    auto printed = foundation::Json::parse(*line);
    if (!printed || !(*printed)["folder"].string())
        return {};
    return *(*printed)["folder"].string();
}

std::string nightsListed(const fs::path& home) {
    auto tool = ChildProcess::start({ORVELLE_NIGHT, "list", "--home", home.string()});
    auto line = tool ? tool->readLine(60) : std::nullopt;
    if (tool)
        tool->wait();
    return line.value_or("");
}

} // namespace

TEST(MigrationXvfbTest, NightsOfTheSiblingComeOverThroughItsSchemeAndTheDocumentHandOver) {
    Desktop desktop;
    // The sibling has two nights; the second is here already.
    fs::path first = recordNight(desktop.sibling());
    ASSERT_FALSE(first.empty()) << "the night tool recorded no night";
    const std::string firstName = first.filename().string();
    const std::string secondName = "1700000000.000000";
    fs::path second = first.parent_path() / secondName;
    fs::copy(first, second, fs::copy_options::recursive);

    ProgramSession session({}, desktop.environment());
    ASSERT_TRUE(session.ok()) << session.error();

    // While the program is away the sibling installs itself and announces its nights.
    std::vector<std::string> environment = desktop.environment();
    ASSERT_TRUE(session.restart([&] {
        fs::copy(second, session.home() / "Documents" / "stat" / secondName, fs::copy_options::recursive);
        desktop.registerProgram(session.home());
        for (const char* command : {"install", "announce"})
            ASSERT_EQ(ChildProcess::run({ORVELLE_SIBLING, "--home", desktop.sibling().string(), command},
                                        environment),
                      0);
    })) << session.error();
    ASSERT_TRUE(session.waitFor(shows("start")));

    // The import link asks the sibling through xdg-open; its document comes back through
    // `orvelle FILE` and is imported. A click SDL dropped is made again.
    const foundation::Value map = session.viewMap();
    const auto* page = findView(map, showing("start"));
    ASSERT_NE(page, nullptr);
    auto import = link(*page, "action://import");
    ASSERT_TRUE(import) << foundation::Json::serialize(*page).value_or("");
    bool arrived = false;
    for (int attempt = 0; attempt < 3 && !arrived; ++attempt) {
        const foundation::Dictionary& at = *import;
        ChildProcess::run({"xdotool", "mousemove",
                           std::to_string(*at["x"].integer() + *at["w"].integer() / 2),
                           std::to_string(*at["y"].integer() + *at["h"].integer() / 2), "click", "1"},
                          session.environment());
        for (int wait = 0; wait < 200 && !arrived; ++wait) {
            arrived = shows("step2")(session.viewMap()) || shows("step3")(session.viewMap());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ASSERT_TRUE(arrived) << "no document came back from the sibling";
    ASSERT_TRUE(session.waitFor(shows("step3")));
    EXPECT_EQ(session.windowCount(), 1);

    EXPECT_TRUE(fs::is_regular_file(session.home() / "Documents" / "stat" / firstName / "eventlog.dat"));
    std::string listed = nightsListed(session.home());
    EXPECT_NE(listed.find("\"folder\":\"" + firstName + "\""), std::string::npos) << listed;
    EXPECT_NE(listed.find("\"folder\":\"" + secondName + "\""), std::string::npos) << listed;

    ::kill(session.program().pid(), SIGTERM);
    EXPECT_EQ(session.program().wait(), 0);
}
