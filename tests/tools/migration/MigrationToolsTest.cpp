/*
 * Runs the sibling's and the receiver's migration tools in-process and follows one night from
 * announcement to import. The fixture points the XDG variables at folders inside a temporary
 * directory, so what one run leaves there is what the next run finds. Most calls go through run(),
 * which turns each output line into a JSON value for the assertions. Order matters where a night
 * changes hands: install comes before announce or open, and a document has to be written before it
 * can be imported.
 */
#include "tools/migration/MigrationTools.h"
#include "platform/foundation/Json.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A desktop of its own (data, config, runtime folders) with the sibling's home and ours.
class MigrationToolsTest : public ::testing::Test {
protected:
    MigrationToolsTest() {
        for (const char* folder : {"data", "config", "system", "runtime"})
            fs::create_directories(root.path() / folder);
        // The XDG base directory rules want the runtime folder open to its owner alone, hence the
        // explicit mode.
        fs::permissions(root.path() / "runtime", fs::perms::owner_all);
        environment.set("XDG_DATA_HOME", (root.path() / "data").string())
            .set("XDG_CONFIG_HOME", (root.path() / "config").string())
            .set("XDG_DATA_DIRS", (root.path() / "system").string())
            .set("XDG_RUNTIME_DIR", (root.path() / "runtime").string())
            .set("XDG_CURRENT_DESKTOP", "")
            .set("DE", "generic");
        // Two nights 86400 seconds apart, each with its own log text, so that an imported log
        // shows which night it came from.
        for (const char* night : {"1700000000", "1700086400"}) {
            fs::create_directories(sibling() / "Documents" / "stat" / night);
            std::ofstream(sibling() / "Documents" / "stat" / night / "eventlog.dat") << "log " << night;
        }
        // The receiver already has the first night, as an empty folder without a log. That is
        // enough for list to report needsMigration false for it, which leaves 1700086400 as the
        // one to move.
        fs::create_directories(mine() / "Documents" / "stat" / "1700000000");
    }

    fs::path sibling() const { return root.path() / "sibling"; }
    fs::path mine() const { return root.path() / "mine"; }

    // The tool's exit status and its output lines as JSON.
    int run(int (*tool)(const std::vector<std::string>&, std::ostream&, std::ostream&),
            std::vector<std::string> arguments, std::vector<foundation::Value>& lines) {
        std::ostringstream out, err;
        int status = tool(arguments, out, err);
        std::istringstream text(out.str());
        // Tests pass the same vector to several runs; clearing it makes at(0) the first line of
        // the latest run.
        lines.clear();
        for (std::string line; std::getline(text, line);)
            lines.push_back(foundation::Json::parse(line).value());
        if (status != 0)
            std::cerr << err.str();
        return status;
    }

    // Declared before the environment: members are built in this order and destroyed in reverse,
    // so the folders exist for as long as the object holding their paths.
    testing_support::TemporaryDirectory root;
    testing_support::ScopedEnvironment environment;
    testing_support::SimulatedTime time;
};

TEST_F(MigrationToolsTest, TheSiblingAnnouncesAndSendsAndTheReceiverImports) {
    using orvelle::runMigrateTool;
    using orvelle::runSiblingTool;
    std::vector<foundation::Value> lines;
    ASSERT_EQ(run(runSiblingTool, {"--home", sibling().string(), "install"}, lines), 0);
    ASSERT_EQ(run(runSiblingTool, {"--home", sibling().string(), "announce"}, lines), 0);
    EXPECT_EQ(foundation::Json::serialize(lines.at(0)).value(),
              R"({"announced":["1700000000","1700086400"]})");

    ASSERT_EQ(run(runMigrateTool, {"--home", mine().string(), "list"}, lines), 0);
    EXPECT_EQ(
        foundation::Json::serialize(lines.at(0)).value(),
        R"([{"scheme":"ruvuzazozu","title":"Orvelle","entries":[{"name":"1700000000","needsMigration":false},)"
        R"({"name":"1700086400","needsMigration":true}]}])");

    fs::path out = root.path() / "out";
    // The test never creates the out folder itself, and the broken document further down is
    // written into it, so this run has to come first.
    ASSERT_EQ(run(runSiblingTool,
                  {"--home", sibling().string(), "open", "ruvuzazozu://startMigration?entry=1700086400",
                   "--out", out.string()},
                  lines),
              0);
    EXPECT_EQ(*lines.at(0).dictionary()->find("document")->string(), (out / "orvelle.tbkx").string());

    ASSERT_EQ(
        run(runMigrateTool, {"--home", mine().string(), "import", (out / "orvelle.tbkx").string()}, lines),
        0);
    EXPECT_EQ(foundation::Json::serialize(lines.at(0)).value(), R"({"moved":["1700086400"],"page":"step3"})");
    EXPECT_EQ(testing_support::readFileText(mine() / "Documents" / "stat" / "1700086400" / "eventlog.dat"),
              "log 1700086400");
    // Once its last missing night is imported, the sibling's whole group disappears from the list,
    // including the entry that needed no migration.
    ASSERT_EQ(run(runMigrateTool, {"--home", mine().string(), "list"}, lines), 0);
    EXPECT_EQ(foundation::Json::serialize(lines.at(0)).value(), "[]");

    // A document that is no ZIP archive ends on "failed".
    std::ofstream(out / "broken.tbkx") << "broken";
    // A failed import exits with 1 but still prints its JSON line, so the result is read from
    // standard output as for a success.
    EXPECT_EQ(
        run(runMigrateTool, {"--home", mine().string(), "import", (out / "broken.tbkx").string()}, lines), 1);
    EXPECT_EQ(foundation::Json::serialize(lines.at(0)).value(), R"({"moved":[],"page":"failed"})");
}

TEST_F(MigrationToolsTest, WithoutOutTheDocumentGoesToTheProgramForItsType) {
    fs::path script = root.path() / "receiver.sh";
    fs::path received = root.path() / "received.txt";
    // The script writes to a .tmp name and then renames it. The test waits for the final name to
    // appear, so it can't read a half-written file.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << received.string() << ".tmp\"\nmv \""
                          << received.string() << ".tmp\" \"" << received.string() << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
    fs::create_directories(root.path() / "system" / "applications");
    std::ofstream(root.path() / "system" / "applications" / "receiver.desktop")
        << "[Desktop Entry]\nType=Application\nName=Receiver\nExec=" << script.string()
        << " %u\nMimeType=application/x-tbkx;\n";

    std::vector<foundation::Value> lines;
    ASSERT_EQ(run(orvelle::runSiblingTool, {"--home", sibling().string(), "install"}, lines), 0);
    ASSERT_EQ(run(orvelle::runSiblingTool,
                  {"--home", sibling().string(), "open", "ruvuzazozu://startMigration?entry=1700000000"},
                  lines),
              0);
    EXPECT_EQ(*lines.at(0).dictionary()->find("openedWith")->string(), "receiver.desktop");
    // The script may still be running when open returns, so this polls up to 500 times 10 ms,
    // about five seconds, before the comparison decides.
    for (int i = 0; i < 500 && !fs::exists(received); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(testing_support::readFileText(received),
              "file://" + (sibling() / "tmp" / "orvelle.tbkx").string());
}

TEST_F(MigrationToolsTest, BadCommandLinesSayWhatIsWrong) {
    // Each row breaks the command line in one way: no --home, no value for it, no command, an
    // unknown command, import without a document, a surplus word, and --out, which the receiving
    // tool doesn't take.
    const std::vector<std::string> bad[] = {
        {"list"},
        {"--home"},
        {"--home", "/tmp/x"},
        {"--home", "/tmp/x", "fly"},
        {"--home", "/tmp/x", "import"},
        {"--home", "/tmp/x", "list", "extra"},
        {"--home", "/tmp/x", "list", "--out", "/tmp/y"},
    };
    for (const auto& arguments : bad) {
        std::ostringstream out, err;
        EXPECT_EQ(orvelle::runMigrateTool(arguments, out, err), 2) << arguments.size();
        EXPECT_NE(err.str().find("usage:"), std::string::npos);
    }
    std::vector<foundation::Value> lines;
    // Here the command line is well formed and the input is at fault, which gives status 1 instead
    // of the 2 for usage errors.
    EXPECT_EQ(run(orvelle::runMigrateTool, {"--home", mine().string(), "import", "/etc/passwd"}, lines), 1);
    EXPECT_EQ(
        run(orvelle::runSiblingTool, {"--home", sibling().string(), "open", "https://example.org/"}, lines),
        1);
}

} // namespace
