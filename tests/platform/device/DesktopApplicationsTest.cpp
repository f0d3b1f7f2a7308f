/*
 * Exercises installing, finding and launching desktop entries inside a temporary folder, so the
 * user's own desktop stays untouched. Installing writes an entry and makes it the default for its
 * types, which the handler lookups then read back, and launching turns its Exec line into
 * arguments for a real process. The fixture points the XDG folders there before a test body runs.
 */
#include "platform/device/DesktopApplications.h"
#include "platform/device/SchemeRegistry.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using device::DesktopApplications;

// A desktop of its own: user data, config and system data folders in a temporary folder.
class DesktopApplicationsTest : public ::testing::Test {
protected:
    DesktopApplicationsTest() {
        environment.set("XDG_DATA_HOME", (root.path() / "data").string());
        environment.set("XDG_CONFIG_HOME", (root.path() / "config").string());
        environment.set("XDG_DATA_DIRS", (root.path() / "system").string());
        environment.set("XDG_CURRENT_DESKTOP", "");
        environment.set("DE", "generic");
    }

    testing_support::TemporaryDirectory root;
    // Declared after root and so destroyed before it, while the folders its variables name still
    // exist.
    testing_support::ScopedEnvironment environment;
};

TEST_F(DesktopApplicationsTest, AnInstalledEntryBecomesTheDefaultAndKeepsOtherLines) {
    fs::create_directories(root.path() / "config");
    // The stream is a temporary that closes at the end of the statement, so the list is complete
    // on disk before install() works on it.
    std::ofstream(root.path() / "config" / "mimeapps.list")
        << "[Added Associations]\ntext/plain=editor.desktop;\n[Default Applications]\n"
           "x-scheme-handler/siblingapp=old.desktop;\nimage/png=viewer.desktop;\n";
    ASSERT_TRUE(DesktopApplications::install(
        "sibling.desktop", "[Desktop Entry]\nType=Application\nName=Sibling\nExec=/bin/true %u\n",
        {"x-scheme-handler/siblingapp"}));
    EXPECT_EQ(device::SchemeRegistry::handler("siblingapp"), "sibling.desktop");
    EXPECT_TRUE(device::SchemeRegistry::canOpen("siblingapp://test"));
    std::string list = testing_support::readFileText(root.path() / "config" / "mimeapps.list");
    EXPECT_NE(list.find("text/plain=editor.desktop;"), std::string::npos);
    EXPECT_NE(list.find("image/png=viewer.desktop;"), std::string::npos);
    // The new default takes the place of the old one for this scheme and is not added beside it.
    EXPECT_EQ(list.find("old.desktop"), std::string::npos);

    // An id must be a plain file name ending in .desktop; one with a slash could place the entry
    // outside the applications folder.
    for (const char* id : {"", "../up.desktop", "sibling", "a/b.desktop"})
        EXPECT_FALSE(DesktopApplications::install(id, "[Desktop Entry]\n", {"x-scheme-handler/x"})) << id;
    // The type becomes a key in mimeapps.list, where an = or a line break would start a value or a
    // section of its own.
    EXPECT_FALSE(DesktopApplications::install("bad.desktop", "[Desktop Entry]\n", {"x=y\n[Injected]"}));
}

TEST_F(DesktopApplicationsTest, HandlersOfATypeComeDefaultFirstAndOnce) {
    auto entry = [](const std::string& types) {
        return "[Desktop Entry]\nType=Application\nName=X\nExec=/bin/true %f\nMimeType=" + types + "\n";
    };
    fs::create_directories(root.path() / "system" / "applications");
    std::ofstream(root.path() / "system" / "applications" / "system.desktop") << entry("application/x-tbkx;");
    std::ofstream(root.path() / "system" / "applications" / "other.desktop") << entry("text/plain;");
    // mine.desktop qualifies twice, as the default and through its MimeType line, yet must be
    // listed once. other.desktop handles only text/plain and must not appear.
    ASSERT_TRUE(DesktopApplications::install("mine.desktop", entry("text/plain;application/x-tbkx;"),
                                             {"application/x-tbkx"}));
    EXPECT_EQ(DesktopApplications::handlers("application/x-tbkx"),
              (std::vector<std::string>{"mine.desktop", "system.desktop"}));
    EXPECT_TRUE(DesktopApplications::handlers("application/x-none").empty());
}

TEST_F(DesktopApplicationsTest, LaunchingPassesTheFileAsItsFieldCodesSayWithoutAShell) {
    fs::path folder = root.path() / "a folder";
    fs::create_directories(folder);
    fs::path script = folder / "record.sh";
    // Writes to a temporary name and renames it at the end, so the output file, once it exists, is
    // complete.
    std::ofstream(script)
        << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$OUT.tmp\"\nmv \"$OUT.tmp\" "
           "\"$OUT\"\n";
    fs::permissions(script, fs::perms::owner_all);
    fs::path out = root.path() / "arguments.txt";
    environment.set("OUT", out.string());
    // The quoted text would change if a shell expanded it. %f gives the path, %u a file URL, %i
    // nothing as the entry has no icon, and %% a single percent sign.
    std::string exec = DesktopApplications::quoteExecArgument(script.string()) + " --home " +
                       DesktopApplications::quoteExecArgument("$HOME `x` \"q\"") + " %f %u %i 100%%";
    ASSERT_TRUE(DesktopApplications::install(
        "record.desktop", "[Desktop Entry]\nType=Application\nExec=" + exec + "\n", {"application/x-tbkx"}));
    fs::path document = root.path() / "night & day.tbkx";
    std::ofstream(document) << "doc";
    ASSERT_TRUE(DesktopApplications::launch("record.desktop", document));
    // launch() does not wait for the program, so this polls for up to 500 times 10 ms, about 5
    // seconds.
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string url = "file://" + root.path().string() + "/night%20%26%20day.tbkx";
    EXPECT_EQ(testing_support::readFileText(out),
              "--home\n$HOME `x` \"q\"\n" + document.string() + "\n" + url + "\n100%\n");
    EXPECT_FALSE(DesktopApplications::launch("missing.desktop", document));
}

TEST(DesktopApplicationsExecTest, ExecLinesSplitByTheirQuoting) {
    struct Case {
        const char* exec;
        std::vector<std::string> arguments;
    };
    // Quotes group words and can hold escaped characters. An empty pair of quotes is one empty
    // argument, while an empty line has none.
    const Case cases[] = {
        {"prog %u", {"prog", "%u"}},
        {"  \"/a b/prog\"  --x  ", {"/a b/prog", "--x"}},
        {R"("a\"b\\c\$d")", {"a\"b\\c$d"}},
        {R"("")", {""}},
        {"", {}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(DesktopApplications::splitExec(test.exec).value(), test.arguments) << test.exec;
    EXPECT_FALSE(DesktopApplications::splitExec("\"open"));
    // Quoting and splitting must undo each other, even for the characters that need a backslash.
    for (const char* argument : {"plain", "a b", "$`\"\\"})
        EXPECT_EQ(DesktopApplications::splitExec(DesktopApplications::quoteExecArgument(argument)).value(),
                  std::vector<std::string>{argument});
}

} // namespace
