/*
 * Checks which addresses may leave the program and how they are handed over. Every opener is
 * expected to apply the same check of scheme and characters first; the recording one then notes
 * the address, while the XDG one starts xdg-open. Allowed schemes and the shared opener are state
 * of the whole process, so the order of steps matters in the tests that change them.
 */
#include "platform/device/RecordingUrlOpener.h"
#include "platform/device/XdgUrlOpener.h"
#include "platform/foundation/UrlSyntax.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using device::RecordingUrlOpener;
using device::UrlOpener;

TEST(UrlOpenerTest, OpensOnlyWellFormedWebAndMailAddresses) {
    struct Case {
        const char* url;
        bool opened;
    };
    // Only http, https and mailto pass, in either case. The later entries have an accepted scheme
    // but a space, a control character, a byte outside ASCII or a % without two hex digits, and
    // one such fault is enough.
    const Case cases[] = {
        {"http://example.org/", true},
        {"HTTPS://example.org/a?b=c&d=%2F#top", true},
        {"mailto:someone@example.org?subject=Night", true},
        {"https://example.org/$(id);'quoted'", true}, // no shell sees it
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"orvelle://open", false},
        {"ftp://example.org/", false},
        {"example.org/page", false},
        {"//example.org/", false},
        {"", false},
        {"http://example.org/a b", false},
        {"http://example.org/\n", false},
        {"http://example.org/\x7f", false},
        {"http://example.org/caf\xc3\xa9", false},
        {"http://example.org/%zz", false},
        {"http://example.org/%4", false},
        {"ht tp://example.org/", false},
        {"-http://example.org/", false},
    };
    RecordingUrlOpener opener;
    std::vector<std::string> expected;
    for (const auto& each : cases) {
        // The static check and the opener's own answer have to agree for each address.
        EXPECT_EQ(UrlOpener::canOpen(each.url), each.opened) << each.url;
        EXPECT_EQ(opener.open(each.url), each.opened) << each.url;
        if (each.opened)
            expected.push_back(each.url);
    }
    // Refused addresses leave no trace, and accepted ones are kept as given: "HTTPS" is not
    // lowered.
    EXPECT_EQ(opener.opened(), expected);
}

TEST(UrlOpenerTest, AllowedSchemesAreOpenedAndNoOthers) {
    // Has to come before the scheme is allowed below, as allowing it changes the answer for the
    // whole process.
    EXPECT_FALSE(UrlOpener::canOpen("siblingapp://startMigration?entry=1"));
    // Neither known risky schemes nor names outside plain lower-case form can be added. "a+b" is
    // refused here although urlScheme() can read a scheme with a plus sign.
    for (const char* refused : {"file", "javascript", "data", "", "Upper", "two words", "a+b", "1st"})
        EXPECT_FALSE(UrlOpener::allowScheme(refused)) << refused;
    EXPECT_FALSE(UrlOpener::canOpen("file:///etc/passwd"));

    ASSERT_TRUE(UrlOpener::allowScheme("siblingapp"));
    RecordingUrlOpener opener;
    EXPECT_TRUE(opener.open("siblingapp://startMigration?entry=1&entry=2"));
    EXPECT_TRUE(opener.open("SIBLINGAPP://x"));
    // An allowed scheme does not lift the rules on characters, and the next line shows that the
    // name has to match in full, not just at its start.
    EXPECT_FALSE(opener.open("siblingapp://a b"));
    EXPECT_FALSE(opener.open("siblingapp2://x"));
    EXPECT_EQ(opener.opened(),
              (std::vector<std::string>{"siblingapp://startMigration?entry=1&entry=2", "SIBLINGAPP://x"}));
}

TEST(UrlOpenerTest, SchemesAreReadInLowerCase) {
    // After the first letter, digits, plus, minus and dot may follow; only the case changes.
    EXPECT_EQ(foundation::urlScheme("Orvelle+x-1.2://a"), "orvelle+x-1.2");
    EXPECT_EQ(foundation::urlScheme("1http://a"), std::nullopt);
    EXPECT_EQ(foundation::urlScheme("http_x://a"), std::nullopt);
}

TEST(UrlOpenerTest, TheSharedOpenerCanBeReplacedAndRestored) {
    auto recording = std::make_shared<RecordingUrlOpener>();
    UrlOpener::setShared(recording);
    EXPECT_TRUE(UrlOpener::shared().open("https://example.org/"));
    EXPECT_EQ(recording->opened(), std::vector<std::string>{"https://example.org/"});
    // Null brings the default opener back, so that later users of shared() do not get the
    // recording one.
    UrlOpener::setShared(nullptr);
    EXPECT_NE(dynamic_cast<device::XdgUrlOpener*>(&UrlOpener::shared()), nullptr);
}

// xdg-open gets the URL as its one argument, unchanged, and the call does not wait for it.
TEST(UrlOpenerTest, XdgOpenGetsTheUrlAsItsOnlyArgument) {
    testing_support::TemporaryDirectory folder;
    auto record = folder.path() / "arguments";
    auto release = folder.path() / "release";
    {
        // The inner block closes the script before it is run; the system refuses to execute a file
        // that is still open for writing.
        std::ofstream script(folder.path() / "xdg-open");
        // It waits for the test before it records, so the opener must not wait for it.
        script << "#!/bin/sh\nwhile [ ! -e '" << release.string() << "' ]; do sleep 0.01; done\n"
               << "printf '%s\\n' \"$#\" \"$@\" > '" << record.string() << ".part'\n"
               << "mv '" << record.string() << ".part' '" << record.string() << "'\n";
    }
    std::filesystem::permissions(folder.path() / "xdg-open", std::filesystem::perms::owner_all);
    testing_support::ScopedEnvironment environment;
    // The test's folder comes first so that its xdg-open is found before an installed one; the
    // others supply sleep and mv to the script.
    environment.set("PATH", folder.path().string() + ":/usr/bin:/bin");

    device::XdgUrlOpener opener;
    // A shell would run $(id), split at & and drop the quotes, so the text arrives unchanged only
    // if no shell handles it.
    const std::string url = "https://example.org/$(id)?a=1&b='2'";
    ASSERT_TRUE(opener.open(url));
    // The script cannot have recorded anything yet, as the file it waits for is made on the next
    // line. Had open() waited for the script, the test would have hung above.
    EXPECT_FALSE(std::filesystem::exists(record));
    std::ofstream{release};
    // Waits at most 1000 times 10 ms, about ten seconds. The script writes to a ".part" file and
    // renames it, so once the record exists it is complete.
    for (int i = 0; i < 1000 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    // The first line is the number of arguments, the second the argument itself.
    EXPECT_EQ(text.str(), "1\n" + url + "\n");
}

TEST(UrlOpenerTest, AMissingXdgOpenIsAFailure) {
    testing_support::TemporaryDirectory folder;
    testing_support::ScopedEnvironment environment;
    // The only folder on the path is empty, so the failed start has to show in the result of
    // open().
    environment.set("PATH", folder.path().string());
    device::XdgUrlOpener opener;
    EXPECT_FALSE(opener.open("https://example.org/"));
}

TEST(UrlOpenerTest, BackendsByName) {
    std::vector<std::string> told;
    // The callback gets each accepted address; a refused one never reaches it.
    auto recording = device::UrlOpener::named("record", [&](const std::string& url) { told.push_back(url); });
    ASSERT_TRUE(recording);
    EXPECT_TRUE(recording->open("https://example.org/a"));
    EXPECT_FALSE(recording->open("file:///etc/passwd"));
    EXPECT_EQ(told, std::vector<std::string>{"https://example.org/a"});

    auto failing = device::UrlOpener::named("fail");
    ASSERT_TRUE(failing);
    // This backend fails even for a well-formed address, so callers can be tried against a
    // failure.
    EXPECT_FALSE(failing->open("https://example.org/a"));

    EXPECT_TRUE(device::UrlOpener::named("xdg"));
    // An unknown name gives null, not a default opener.
    EXPECT_EQ(device::UrlOpener::named("browser"), nullptr);
}
