/*
 * Exercises the packs tool's download, unzip, catalogue, buy, bonus and sounds commands, checking
 * exit status, error text and the JSON they print. Most runs call the command function in this
 * process with string streams; one starts the built tool as a separate process to show that
 * installed packs outlast the run that bought them. Replies come from a small routed HTTP server
 * or a real content server process, and a temporary home holds what the commands store. Runs that
 * share a home see each other's files, so their order within a test matters.
 */
#include "tools/packs/PacksCommand.h"

#include "platform/foundation/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ContentServerProcess.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/ZipWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using foundation::Value;
using testing::HasSubstr;
using testing_support::TestHttpServer;
namespace fs = std::filesystem;

namespace {

// What one run left behind. The json field stays a null value when the output was not parseable
// JSON, as can happen on a usage error, so check status before relying on it.
struct Outcome {
    int status;
    std::string err;
    Value json;
};

// Runs the command in this process, with both streams captured. A parse failure is not reported
// here; it shows up as missing fields in the caller's expectations.
Outcome run(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    int status = orvelle::runPacksCommand(arguments, out, err);
    Outcome outcome{status, err.str(), Value()};
    if (auto parsed = foundation::Json::parse(out.str()))
        outcome.json = *parsed;
    return outcome;
}

} // namespace

TEST(PacksCommand, DownloadReportsTheFileAndItsProgress) {
    testing_support::TemporaryHome home;
    TestHttpServer server;
    server.route("/pack.zip",
                 [](const auto&) { return TestHttpServer::Reply{.body = std::string(3000, 'p')}; });
    server.route("/gone.zip",
                 [](const auto&) { return TestHttpServer::Reply{.status = 404, .body = "gone"}; });
    // The test makes no "out" folder itself; the destination is handed over as it is.
    fs::path destination = home.path() / "out" / "pack.zip";

    Outcome good =
        run({"download", "--home", home.path().string(), server.url("/pack.zip"), destination.string()});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.json["ok"], Value(true));
    EXPECT_EQ(good.json["bytes"].intValue(), 3000);
    // array() gives a null pointer for anything but an array, so this stops the test before the
    // next line dereferences it.
    ASSERT_NE(good.json["progress"].array(), nullptr);
    // Progress is a fraction, and a finished download has to end on exactly 1.0.
    EXPECT_EQ(good.json["progress"].array()->back().doubleValue(), 1.0);

    // The server does answer here, with 404, so the failure is the HTTP status and not the
    // timeout. It exits with 1, and the code must appear in the error text.
    Outcome bad = run({"download", "--home", home.path().string(), "--timeout", "2", server.url("/gone.zip"),
                       (home.path() / "gone.zip").string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.json["ok"], Value(false));
    EXPECT_THAT(bad.err, HasSubstr("404"));

    // An option without its value, then a timeout that is not a number: both are usage errors,
    // exit 2, as opposed to the 1 of a failed download.
    EXPECT_EQ(run({"download", "--home"}).status, 2);
    EXPECT_EQ(run({"download", "--home", "x", "--timeout", "soon", "a", "b"}).status, 2);
}

TEST(PacksCommand, UnzipReportsTheOutcome) {
    testing_support::TemporaryDirectory folder;
    {
        // The writer goes out of scope before the unzip run opens the archive.
        testing_support::ZipWriter writer(folder.path() / "good.zip");
        writer.add("tracks/rain.ogg", "rain");
    }
    {
        testing_support::ZipWriter writer(folder.path() / "hostile.zip");
        // Unpacked into "bad", this name would resolve to outside.txt directly in the temporary
        // folder, which is the path checked at the end of the test.
        writer.add("../outside.txt", "escaped");
    }
    Outcome good = run({"unzip", (folder.path() / "good.zip").string(), (folder.path() / "good").string()});
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.json["ok"], Value(true));
    EXPECT_TRUE(good.json["error"].isNull());
    EXPECT_EQ(testing_support::readFileText(folder.path() / "good" / "tracks" / "rain.ogg"), "rain");

    // An entry leaving the destination and an archive that does not exist fail the same way: exit
    // 1, ok false, and an error naming the archive.
    for (const char* name : {"hostile.zip", "missing.zip"}) {
        SCOPED_TRACE(name);
        Outcome bad = run({"unzip", (folder.path() / name).string(), (folder.path() / "bad").string()});
        EXPECT_EQ(bad.status, 1);
        EXPECT_EQ(bad.json["ok"], Value(false));
        EXPECT_THAT(bad.json["error"].stringValue(), HasSubstr(name));
    }
    EXPECT_FALSE(fs::exists(folder.path() / "outside.txt"));
}

TEST(PacksCommand, CataloguePrintsTheProductsAndBonusPacks) {
    testing_support::TemporaryHome home;
    TestHttpServer server;
    // This reply carries the version and which ids are enabled; the next one describes the same
    // id. The printed product has to join the two.
    server.route("/inappstore/inappstore.php", [](const auto&) {
        return TestHttpServer::Reply{
            .body =
                R"({"status": 200, "version": 2, "locales": {"en": {"products": [{"id": "rain", "enabled": true}]}}})"};
    });
    server.route("/inappstore/norvane/norvane.php", [](const auto&) {
        return TestHttpServer::Reply{.body = R"({"status": 200, "locales": {"en": {
            "products": [{"id": "rain", "type": "bank", "bank": "Relax", "bank-type": "regular", "name": "Rain",
                          "sort-order": 3, "archive-link": "http://x/rain.zip", "tracks": [{"name": "rain.ogg"}]}],
            "bonus-items": [{"id": "org.orvelle.alarm.bonuspack_1", "reason": "share", "tracks": []}]}}})"};
    });
    Outcome outcome = run({"catalogue", "--home", home.path().string(), "--server", server.url("/")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.json["version"].intValue(), 2);
    const foundation::Array* products = outcome.json["products"].array();
    ASSERT_NE(products, nullptr);
    // "rain" is in both replies but must be listed once.
    ASSERT_EQ(products->size(), 1u);
    const Value& rain = (*products)[0];
    EXPECT_EQ(rain["id"].stringValue(), "rain");
    EXPECT_EQ(rain["enabled"], Value(true));
    // Hyphenated keys of the reply come out in camel case: bank-type as bankType, sort-order as
    // sortOrder.
    EXPECT_EQ(rain["bankType"].stringValue(), "regular");
    EXPECT_EQ(rain["sortOrder"].intValue(), 3);
    // Each track object is reduced to its name.
    EXPECT_EQ(rain["tracks"], Value(foundation::Array{Value("rain.ogg")}));
    const foundation::Array* bonus = outcome.json["bonus"].array();
    ASSERT_NE(bonus, nullptr);
    // The reply names a single bonus item, yet seven are listed, the same number as in the offline
    // test. The reply's reason lands on the entry at index 2.
    ASSERT_EQ(bonus->size(), 7u);
    EXPECT_EQ((*bonus)[2]["reason"].stringValue(), "share");
    // The reply gave this entry no reason, so it is null, whereas offline every entry has one.
    EXPECT_TRUE((*bonus)[0]["reason"].isNull());
}

// With the server out of reach and nothing stored in the home, the bundle's copies answer:
// the packs, the union, the modes, the built-in item and the bonus packs, all linking to the
// content server's default address.
TEST(PacksCommand, CatalogueOfflineAnswersFromTheBundle) {
    testing_support::TemporaryHome home;
    // Port 1 on the loopback address normally has no listener, so the connection fails without
    // leaving the machine.
    Outcome outcome = run({"catalogue", "--home", home.path().string(), "--server", "http://127.0.0.1:1"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The bundle's version is 1; the served catalogue in the previous test has 2.
    EXPECT_EQ(outcome.json["version"].intValue(), 1);
    const foundation::Array* products = outcome.json["products"].array();
    ASSERT_NE(products, nullptr);
    std::vector<std::string> types;
    for (const Value& product : *products)
        types.push_back(product["type"].stringValue());
    // Order is free but the counts are not: four banks, one union, two modes and one built-in
    // item, eight products in all.
    EXPECT_THAT(types, testing::UnorderedElementsAre("bank", "bank", "bank", "bank", "union", "mode", "mode",
                                                     "buildin"));
    for (const Value& product : *products) {
        SCOPED_TRACE(product["id"].stringValue());
        EXPECT_EQ(product["enabled"], Value(true));
        // Only banks are checked for an archive link and three tracks; the other types need just
        // be enabled.
        if (product["type"].stringValue() != "bank")
            continue;
        EXPECT_THAT(product["archiveLink"].stringValue(),
                    testing::StartsWith("http://127.0.0.1:8765/archives/"));
        EXPECT_EQ(product["tracks"].array()->size(), 3u);
    }
    const foundation::Array* bonus = outcome.json["bonus"].array();
    ASSERT_NE(bonus, nullptr);
    ASSERT_EQ(bonus->size(), 7u);
    for (const Value& entry : *bonus) {
        SCOPED_TRACE(entry["id"].stringValue());
        EXPECT_FALSE(entry["reason"].stringValue().empty());
        EXPECT_THAT(entry["archiveLink"].stringValue(),
                    testing::StartsWith("http://127.0.0.1:8765/archives/"));
    }
    // Nothing was stored from the unreachable server.
    EXPECT_FALSE(fs::exists(home.path() / "Library" / "Caches" / "products_info.plist"));
}

// The content server's extra pack is listed in both replies and its archive downloads whole.
TEST(PacksCommand, CatalogueListsTheContentServersExtraPack) {
    testing_support::TemporaryHome home;
    testing_support::ContentServerProcess server({"--extra-pack", "1"});
    ASSERT_TRUE(server.started());
    Outcome outcome = run({"catalogue", "--home", home.path().string(), "--server", server.url()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Points into the array held by outcome, so outcome must stay alive and unassigned while extra
    // is used. The later runs keep their results in variables of their own.
    const Value* extra = nullptr;
    for (const Value& product : *outcome.json["products"].array())
        if (product["id"].stringValue() == "org.orvelle.alarm.pack.extra")
            extra = &product;
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ((*extra)["enabled"], Value(true));
    EXPECT_EQ((*extra)["type"].stringValue(), "bank");
    EXPECT_EQ((*extra)["tracks"], Value(foundation::Array{Value("extra-1.ogg")}));
    std::string link = (*extra)["archiveLink"].stringValue();
    // The link is built on the address of this server process, so the download below reaches it.
    EXPECT_EQ(link, server.url("/archives/extra.zip"));

    fs::path destination = home.path() / "extra.zip";
    Outcome downloaded = run({"download", "--home", home.path().string(), link, destination.string()});
    EXPECT_EQ(downloaded.status, 0) << downloaded.err;
    // The archive is larger than 1 MiB (1048576 bytes), far more than the 3000 byte body of the
    // first download test.
    EXPECT_GT(downloaded.json["bytes"].intValue(), 1024 * 1024);
    // Unpacking the downloaded file checks its content, which the byte count alone would not.
    Outcome unpacked = run({"unzip", destination.string(), (home.path() / "extra").string()});
    EXPECT_EQ(unpacked.status, 0) << unpacked.err;
    EXPECT_TRUE(fs::exists(home.path() / "extra" / "extra-1.ogg"));
}

namespace {

// The sounds of a result as "<kind> <file name> <type>", sorted.
std::vector<std::string> soundsOf(const Value& result) {
    std::vector<std::string> found;
    // A result without a sounds array gives an empty list, so a comparison with expected sounds
    // fails instead of crashing.
    if (const foundation::Array* sounds = result["sounds"].array())
        for (const Value& sound : *sounds)
            found.push_back(sound["kind"].stringValue() + " " + sound["fileName"].stringValue() + " " +
                            sound["type"].stringValue());
    // Sorting lets two results be compared whatever order each listed its sounds in.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

TEST(PacksCommand, BuyInstallsPacksThatASoundsRunInAFreshProcessFinds) {
    testing_support::TemporaryHome home;
    testing_support::ContentServerProcess server;
    const std::string ocean = "org.orvelle.alarm.pack.ocean";
    const std::string mode = "org.orvelle.alarm.mode.4";
    Outcome bought = run({"buy", "--home", home.path().string(), "--server", server.url(), ocean, mode});
    ASSERT_EQ(bought.status, 0) << bought.err;
    ASSERT_NE(bought.json["items"].array(), nullptr);
    const foundation::Array& items = *bought.json["items"].array();
    // Guards the indexing below. Items are expected in the order in which the ids were given.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["id"].stringValue(), ocean);
    // Both items must reach state 4; the offline purchase in the next test stops at 6.
    EXPECT_EQ(items[0]["state"].intValue(), 4);
    // Comparing serialized text checks names and order at once. If serialization fails, the empty
    // fallback makes the comparison fail.
    EXPECT_EQ(foundation::Json::serialize(items[0]["files"]).value_or(""),
              R"(["extras/notes/about.txt","ocean-1.ogg","ocean-2.ogg","ocean-3.ogg"])");
    EXPECT_EQ(items[1]["state"].intValue(), 4);
    EXPECT_EQ(bought.json["changes"][mode].intValue(), 1);
    EXPECT_EQ(bought.json["available"][ocean].intValue(), 2);
    // The idle timer is switched off and then on again, in that order and once each, so a purchase
    // must not leave it disabled.
    EXPECT_EQ(foundation::Json::serialize(bought.json["idleTimer"]).value_or(""),
              R"(["disabled","enabled"])");
    EXPECT_EQ(foundation::Json::serialize(bought.json["alerts"]).value_or(""), "[]");
    // Four files were installed but only three sounds are expected: the text file under extras is
    // not one.
    const std::vector<std::string> expected = {"inapp ocean-1.ogg lull", "inapp ocean-2.ogg lull",
                                               "inapp ocean-3.ogg lull"};
    EXPECT_EQ(soundsOf(bought.json), expected);

    // Another process, offline, finds the same sounds from what was stored and installed.
    auto process =
        testing_support::ChildProcess::start({ORVELLE_PACKS_TOOL, "sounds", "--home", home.path().string()});
    ASSERT_TRUE(process);
    // The tool prints its result as a single line of JSON, read with a limit so that a hanging
    // child cannot block the test forever.
    auto line = process->readLine(60);
    ASSERT_TRUE(line);
    auto fresh = foundation::Json::parse(*line);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(soundsOf(*fresh), expected);
    EXPECT_EQ(process->wait(), 0);

    // An unknown id is well-formed usage, so it exits with 1 and not 2, and the message names the
    // id.
    Outcome unknown = run({"buy", "--home", home.path().string(), "--server", server.url(), "no.such.pack"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_THAT(unknown.err, HasSubstr("no item no.such.pack"));
}

TEST(PacksCommand, BonusReportsTheBonusItemsStatesAndOfflineNothingDownloads) {
    testing_support::TemporaryHome home;
    testing_support::ContentServerProcess server;
    Outcome bonus = run({"bonus", "--home", home.path().string(), "--server", server.url(), "FACEBOOK"});
    ASSERT_EQ(bonus.status, 0) << bonus.err;
    // The states seen on the way, in order; the last is the same 4 that bought items end in.
    EXPECT_EQ(foundation::Json::serialize(bonus.json["states"]).value_or(""), "[1,2,3,4]");
    ASSERT_NE(bonus.json["items"].array(), nullptr);
    EXPECT_EQ((*bonus.json["items"].array())[0]["id"].stringValue(), "org.orvelle.alarm.relaxpack_1");
    EXPECT_EQ(soundsOf(bonus.json), std::vector<std::string>{"bonus bonus-1.ogg none"});
    ASSERT_NE(bonus.json["alerts"].array(), nullptr);
    // One alert is raised here, while the purchase in the previous test raises none.
    EXPECT_EQ(bonus.json["alerts"].array()->size(), 1u);

    // The server is still running, so the different outcome comes from the --offline flag. The run
    // itself still exits with 0; only the item's state and the empty changes tell that nothing was
    // installed.
    Outcome offline = run({"buy", "--home", home.path().string(), "--server", server.url(), "--offline",
                           "org.orvelle.alarm.pack.birds"});
    ASSERT_EQ(offline.status, 0) << offline.err;
    ASSERT_NE(offline.json["items"].array(), nullptr);
    EXPECT_EQ((*offline.json["items"].array())[0]["state"].intValue(), 6);
    EXPECT_EQ(foundation::Json::serialize(offline.json["changes"]).value_or(""), "{}");
    // The bonus command needs an argument after its options; without one it is a usage error.
    Outcome misused = run({"bonus", "--home", home.path().string(), "--server", server.url()});
    EXPECT_EQ(misused.status, 2);
}
