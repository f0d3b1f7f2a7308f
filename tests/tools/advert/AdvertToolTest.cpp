/*
 * Tests the advert tool by calling its parser and its entry point inside the test process, with a
 * loopback HTTP server playing the service. Most of the tests go through runOnServer, which turns
 * a list of commands into a full command line, runs the tool and parses what it printed, one JSON
 * value for each line. rateRun wraps that for a single rate-run. Tests that need history repeat
 * runs on the same home folder, since that folder carries the state from one run to the next.
 */
#include "tools/advert/AdvertTool.h"
#include "tools/advert/AdvertToolOptions.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestHttpServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using orvelle::AdvertToolOptions;
using testing_support::TestHttpServer;

namespace {

TestHttpServer::Reply fixture(const std::string& name) {
    return {.body = testing_support::readFileText(testing_support::fixturePath("advert/" + name)),
            .contentType = "application/json"};
}

// Parses each line by itself. A line that is not JSON fails the test and is left out, so the
// values after it move up one index; callers check the count before they index.
std::vector<foundation::Value> jsonLines(const std::string& text) {
    std::vector<foundation::Value> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        auto parsed = foundation::Json::parse(line);
        EXPECT_TRUE(parsed) << line;
        if (parsed)
            lines.push_back(*parsed);
    }
    return lines;
}

// The tool's printed lines for those commands, run on a fresh home against the server, after
// the options given; its status must be 0.
std::vector<foundation::Value> runOnServer(const TestHttpServer& server, std::vector<std::string> commands,
                                           const std::filesystem::path& home,
                                           const std::vector<std::string>& options = {}) {
    // Runs share one process, so the standard defaults are reset before and after the tool, which
    // keeps values held in memory by one run out of the next.
    foundation::UserDefaults::resetStandardForTesting();
    std::vector<std::string> arguments = {"--home",   home.string(),
                                          "--config", "AdvertServiceBaseURL=" + server.url(""),
                                          "--config", "NetworkInterface=lo"};
    // The caller's options follow the base ones and precede the commands. They stay in the same
    // list, so the clean-up loop below sees their --config pairs too.
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), commands.begin(), commands.end());
    std::ostringstream out, err;
    int status = orvelle::runAdvertTool(arguments, out, err);
    foundation::UserDefaults::resetStandardForTesting();
    // Clears the environment variable belonging to each --config key, so that a setting does not
    // leak into a later run. For "StoreId=123" the '=' is at index 7, which leaves StoreId and
    // unsets ORVELLE_CONFIG_StoreId. The bound index + 1 keeps the look-ahead inside the list.
    for (std::size_t index = 0; index + 1 < arguments.size(); ++index)
        if (arguments[index] == "--config")
            unsetenv(
                ("ORVELLE_CONFIG_" + arguments[index + 1].substr(0, arguments[index + 1].find('='))).c_str());
    EXPECT_EQ(status, 0) << err.str();
    return jsonLines(out.str());
}

TEST(AdvertToolOptions, ReadsTheCommandLineOrSaysWhatIsWrong) {
    auto parsed = AdvertToolOptions::parse(
        {"--home", "/tmp/h", "--config", "A=1", "--config", "B=x=y", "--opener", "record", "run", "records"});
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->home, "/tmp/h");
    // A setting is split at its first '=', so "B=x=y" gives the key B and the value "x=y".
    EXPECT_EQ(parsed->config, (std::vector<std::pair<std::string, std::string>>{{"A", "1"}, {"B", "x=y"}}));
    EXPECT_EQ(parsed->opener, "record");
    using Command = AdvertToolOptions::Command;
    EXPECT_EQ(parsed->commands, (std::vector<Command>{{"run", {}}, {"records", {}}}));
    auto withArguments =
        AdvertToolOptions::parse({"--home", "/tmp/h", "token", "0aFF", "push", "{\"kras_id\": 1}", "banner",
                                  "b1", "banner", "b2", "de", "check-screens"});
    ASSERT_TRUE(withArguments) << withArguments.error().message();
    // The second argument of banner is optional. After "b1" comes the word banner, which starts a
    // new command, while "de" after "b2" names no command and is taken as an argument.
    EXPECT_EQ(withArguments->commands, (std::vector<Command>{{"token", {"0aFF"}},
                                                             {"push", {"{\"kras_id\": 1}"}},
                                                             {"banner", {"b1"}},
                                                             {"banner", {"b2", "de"}},
                                                             {"check-screens", {}}}));
    // A command's own options follow it; the shared ones may come anywhere.
    auto rateRun = AdvertToolOptions::parse({"--home", "/tmp/h", "rate-run", "--press", "1", "--opener",
                                             "fail", "--bundle-version", "2", "records"});
    ASSERT_TRUE(rateRun) << rateRun.error().message();
    // --opener stands among the options of rate-run here, yet it ends up in the shared field and
    // not in the command's own list, which the next check confirms.
    EXPECT_EQ(rateRun->opener, "fail");
    EXPECT_EQ(
        rateRun->commands,
        (std::vector<Command>{{"rate-run", {}, {{"press", "1"}, {"bundle-version", "2"}}}, {"records", {}}}));

    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Besides missing and unknown words, the cases cover position and range: --press is refused
    // after run and also before rate-run, because it belongs to a rate-run already named. For
    // token, "abc" has an odd number of digits and "zz" an even number that are not hexadecimal;
    // both give the same message.
    const Case cases[] = {
        {{"records"}, "--home is needed"},
        {{"--home", "/tmp/h"}, "no command given"},
        {{"--home", "/tmp/h", "fetch"}, "unknown command fetch"},
        {{"--home", "/tmp/h", "--config", "novalue", "run"}, "--config needs KEY=VALUE"},
        {{"--home", "/tmp/h", "--config", "=1", "run"}, "--config needs KEY=VALUE"},
        {{"--home", "/tmp/h", "--opener", "shell", "run"}, "--opener is xdg, record or fail"},
        {{"--home", "/tmp/h", "--verbose", "run"}, "unknown option --verbose"},
        {{"--home"}, "--home needs a value"},
        {{"--home", "/tmp/h", "token"}, "token needs a value"},
        {{"--home", "/tmp/h", "token", "abc"}, "token takes an even number of hexadecimal digits"},
        {{"--home", "/tmp/h", "token", "zz"}, "token takes an even number of hexadecimal digits"},
        {{"--home", "/tmp/h", "push", "{"}, "push takes a JSON text"},
        {{"--home", "/tmp/h", "banner"}, "banner needs a value"},
        {{"--home", "/tmp/h", "run", "--press", "1"}, "unknown option --press"},
        {{"--home", "/tmp/h", "--press", "1", "rate-run"}, "unknown option --press"},
        {{"--home", "/tmp/h", "rate-run", "--press", "one"}, "--press takes a button index"},
        {{"--home", "/tmp/h", "rate-run", "--press", "-1"}, "--press takes a button index"},
        {{"--home", "/tmp/h", "rate-run", "--press"}, "--press needs a value"},
        {{"--home", "/tmp/h", "rate-run", "--bundle-version", ""}, "--bundle-version needs a version"},
    };
    for (const Case& entry : cases) {
        auto failed = AdvertToolOptions::parse(entry.arguments);
        // Stops the test here if parsing succeeded, since the next line reads an error that would
        // not exist.
        ASSERT_FALSE(failed) << entry.error;
        EXPECT_THAT(failed.error().message(), testing::StartsWith(entry.error));
    }
}

TEST(AdvertTool, RunsTheChecksAgainstTheServiceAndPrintsTheRecords) {
    TestHttpServer server;
    // One path serves every check, so the query decides the reply: ad_type=5 selects the popup
    // files, and onlyid=1 selects the short check reply over the full one.
    server.route("/json/", [](const TestHttpServer::Request& request) {
        bool check = request.query.find("onlyid=1") != std::string::npos;
        bool popup = request.query.find("ad_type=5") != std::string::npos;
        if (popup)
            return fixture(check ? "popup-check.json" : "popup.json");
        return fixture(check ? "alert-check.json" : "alert.json");
    });
    testing_support::TemporaryDirectory home;
    // The first records command shows the untouched home and the last one shows what the two
    // checks between them left behind.
    auto lines = runOnServer(server, {"records", "check-alerts", "check-popups", "records"}, home.path());
    ASSERT_EQ(lines.size(), 4u);

    EXPECT_TRUE(lines[0]["alert"].isNull());
    EXPECT_TRUE(lines[0]["popup"].isNull());
    EXPECT_EQ(lines[0]["offers"], foundation::Value(foundation::Array{}));
    EXPECT_TRUE(lines[0]["lastBlockId"].isNull());
    EXPECT_EQ(lines[0]["device"]["NeedsSendPushToken"], foundation::Value(false));

    const foundation::Value& alert = lines[1]["alert"];
    EXPECT_EQ(alert["AlertId"], foundation::Value("7"));
    EXPECT_EQ(alert["OkURL"], foundation::Value(server.url("/go?x=1")));
    EXPECT_EQ(alert["NumberOfRuns"], foundation::Value(1));
    // On the Unix scale 1.7e9 falls in November 2023. The same moment counted from 2001 would be
    // about 0.72e9 and fail, so the bound also catches a wrong epoch.
    EXPECT_GT(alert["StartDate"].doubleValue(), 1.7e9); // Unix seconds
    EXPECT_EQ(lines[2]["popup"]["PopupId"], foundation::Value("12"));

    // Comparing with the lines printed by the checks shows that the alert and popup were stored,
    // not just printed.
    EXPECT_EQ(lines[3]["alert"], alert);
    EXPECT_EQ(lines[3]["popup"], lines[2]["popup"]);
    EXPECT_EQ(lines[3]["user"]["UserId"], foundation::Value("42"));
    // These two checks must come before the element is read, because array() gives a pointer and
    // the list could be empty.
    ASSERT_TRUE(lines[3]["offers"].array());
    ASSERT_EQ(lines[3]["offers"].array()->size(), 1u);
    EXPECT_EQ((*lines[3]["offers"].array())[0]["BundleId"], foundation::Value("org.example.sounds"));
}

TEST(AdvertTool, ScreensOffersTokensPushMessagesAndBannersEachPrintWhatTheyEndedWith) {
    TestHttpServer server;
    // Requests with ad_type=3 get block 5: the check reply has just its id, the full reply its one
    // screen as well. Any other ad_type gets an empty list.
    server.route("/json/", [](const TestHttpServer::Request& request) {
        bool check = request.query.find("onlyid=1") != std::string::npos;
        if (request.query.find("ad_type=3") == std::string::npos)
            return TestHttpServer::Reply{.body = "[]", .contentType = "application/json"};
        return TestHttpServer::Reply{
            .body = check ? R"([{"id_adblock": 5}])"
                          : R"([{"id_adblock": 5, "adverts": [{"id_ad": "s1", "title": "Sleep",
                                 "image_portraite": "/img/s1"}]}])",
            .contentType = "application/json"};
    });
    server.route("/img/s1",
                 [](const TestHttpServer::Request&) { return TestHttpServer::Reply{.body = "png"}; });
    // Banners and offers are fetched from the same path; the id decides. Item b1 is the banner,
    // and any other id gets the offer whose internal_prod_id is the action expected further down.
    server.route("/get_item/", [](const TestHttpServer::Request& request) {
        bool banner = request.query.find("id_ad=b1") != std::string::npos;
        return TestHttpServer::Reply{
            .body =
                banner
                    ? R"([{"title": "Banner", "text": "<p>b</p>"}])"
                    : R"([{"id_ad": "12", "id_user": "u9", "text": "<p>x</p>", "bundle_id": "org.example.app",
                                  "internal_prod_id": "target=downloadBonusTrack&object=Morning"}])",
            .contentType = "application/json"};
    });
    server.route("/is_app_installed", [](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{.body = R"([{"result": "1"}])", .contentType = "application/json"};
    });
    testing_support::TemporaryDirectory home;
    std::string logged;
    // Each logged line gets a newline, which lets the last check match two neighbouring lines as
    // one text. The capture is declared after the string it writes to, so it is destroyed first.
    foundation::LogCapture capture([&logged](std::string_view line) { (logged += line) += "\n"; });
    // Each of the five commands runs twice in a row, so the pairs of output lines are 0 and 1 for
    // screens, 2 and 3 for tokens, 4 and 5 for pushes, 6 and 7 for offers, 8 and 9 for banners.
    // The second of a pair mostly tests what the tool remembers from the first.
    auto lines = runOnServer(server,
                             {"check-screens", "check-screens", "token", "0a0B", "token", "0a0b", "push",
                              R"({"kras_id": 1, "id_ad": "12"})", "push", R"({"id_ad": "12"})",
                              "check-offers", "check-offers", "banner", "b1", "de", "banner", "b1", "de"},
                             home.path());
    ASSERT_EQ(lines.size(), 10u);

    EXPECT_EQ(lines[0]["blockId"], foundation::Value("5"));
    ASSERT_TRUE(lines[0]["screens"].array() && lines[0]["screens"].array()->size() == 1) << lines.size();
    EXPECT_EQ((*lines[0]["screens"].array())[0]["ScreenId"], foundation::Value("s1"));
    EXPECT_EQ(lines[0]["path"], foundation::Value((home.path() / "Library/Caches/screens/ipad").string()));
    EXPECT_EQ(lines[1], lines[0]) << "the same block is not built again";

    EXPECT_EQ(lines[2]["changed"], foundation::Value(true));
    // "0a0B" and "0a0b" both decode to the bytes 0x0a 0x0b, so the difference in case does not
    // count as a new token.
    EXPECT_EQ(lines[3]["changed"], foundation::Value(false)) << "the same bytes";
    EXPECT_EQ(lines[4]["scheduled"], foundation::Value(true));
    // This message lacks kras_id, the one field in which it differs from the message before it.
    EXPECT_EQ(lines[5]["scheduled"], foundation::Value(false));
    EXPECT_EQ(lines[6]["done"],
              foundation::Value(foundation::Array{"target=downloadBonusTrack&object=Morning"}));
    // The action was carried out by the first check-offers, so the second finds nothing left to
    // do.
    EXPECT_EQ(lines[7]["done"], foundation::Value(foundation::Array{}));
    EXPECT_EQ(lines[8]["banner"]["Title"], foundation::Value("Banner"));
    EXPECT_EQ(lines[9]["banner"], lines[8]["banner"]);

    std::size_t bannerLoads = 0;
    bool tokenSent = false;
    for (const auto& request : server.requests()) {
        // The comparison adds 1 for a matching request and 0 otherwise. Two banner commands with
        // the same id and language should leave a total of 1.
        bannerLoads +=
            request.path == "/get_item/" && request.query.find("id_ad=b1&lang=de") != std::string::npos;
        // The token is looked for in lower case, although the first command spelled it "0a0B".
        tokenSent = tokenSent || request.query.find("token=0a0b&timestamp=") != std::string::npos;
    }
    EXPECT_EQ(bannerLoads, 1u) << "the second comes from the cache";
    EXPECT_TRUE(tokenSent);
    EXPECT_THAT(logged,
                testing::HasSubstr(
                    "************ processAdvertServiceRequest: target=downloadBonusTrack&object=Morning\n"
                    "downloadBonusTrack: Morning\n"));
}

// Must stay above reviewPage, which is built from it: constants in one file are initialised in the
// order they are written.
const std::string storeId = "123";
const std::string reviewPage =
    "https://store.example/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=" + storeId +
    "&pageNumber=0&sortOrdering=1&type=Purple+Software&mt=8";

// One rate-run (with its own options) on the home, the store's review page set: its line.
foundation::Value rateRun(const TestHttpServer& server, const std::filesystem::path& home,
                          std::vector<std::string> command, const std::string& opener = "record") {
    // The command's name has to precede its own options, which are unknown before it. The shared
    // options travel separately and are put in front by runOnServer.
    command.insert(command.begin(), "rate-run");
    auto lines = runOnServer(server, command, home,
                             {"--opener", opener, "--config", "StoreId=" + storeId, "--config",
                              "StoreWebURL=https://store.example"});
    // A wrong count fails the test but does not stop it, so the empty case still needs the null
    // value returned below.
    EXPECT_EQ(lines.size(), 1u);
    return lines.empty() ? foundation::Value() : lines[0];
}

// Turns a missing alert into the text "null", so that a series of runs can be compared as a plain
// list of strings.
std::string shownOf(const foundation::Value& line) {
    return line["shown"].string() ? *line["shown"].string() : "null";
}

// A service with no alert of its own.
void serveNoAlerts(TestHttpServer& server) {
    server.route("/json/", [](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{.body = "[]", .contentType = "application/json"};
    });
}

TEST(AdvertTool, RateRunOffersTheRateAlertOnRunsFiveAndTenAfterAnInstall) {
    TestHttpServer server;
    serveNoAlerts(server);
    testing_support::TemporaryDirectory home;
    std::vector<std::string> shown;
    // Every pass is a complete run of the tool on the same home, so the run count has to survive
    // between them. Declining on run 5 leaves the offer due again on run 10; rating on run 10
    // opens the page, and runs 11 and 12 stay quiet.
    for (int run = 1; run <= 12; ++run) {
        // Declined on run 5, rated on run 10.
        auto line = rateRun(server, home.path(),
                            run == 5    ? std::vector<std::string>{"--press", "0"}
                            : run == 10 ? std::vector<std::string>{"--press", "1"}
                                        : std::vector<std::string>{});
        shown.push_back(shownOf(line));
        EXPECT_EQ(line["opened"],
                  foundation::Value(run == 10 ? foundation::Array{reviewPage} : foundation::Array{}))
            << run;
    }
    const std::string offer = "KRAlerts_InstallRateTitle";
    EXPECT_THAT(shown, testing::ElementsAre("null", "null", "null", "null", offer, "null", "null", "null",
                                            "null", offer, "null", "null"));
}

TEST(AdvertTool, RateRunAfterAnUpdateOffersItOnRunsTwoAndSevenUntilTheReviewPageOpened) {
    // Rating is pressed whenever the alert shows: only a page that opened ends the offers.
    struct Case {
        std::string opener;
        std::vector<std::string> shown; // runs 1 to 8 of the new version
        foundation::Array openedOnRunTwo;
    };
    const std::string offer = "KRAlerts_UpdateRateTitle";
    // With "record" the page counts as opened on run 2, so run 7 shows nothing. With "fail" the
    // same press opens nothing, so the offer returns five runs later, on run 7, and the opened
    // list on run 2 is empty.
    const Case cases[] = {
        {"record", {"null", offer, "null", "null", "null", "null", "null", "null"}, {reviewPage}},
        {"fail", {"null", offer, "null", "null", "null", "null", offer, "null"}, {}},
    };
    for (const Case& entry : cases) {
        // A new server and home for each case, so that the runs and the rating of the previous
        // opener do not count here.
        TestHttpServer server;
        serveNoAlerts(server);
        testing_support::TemporaryDirectory home;
        // Three runs make version 1 the known one and stop short of run 5, where the offer that
        // follows an install would appear.
        for (int run = 1; run <= 3; ++run)
            EXPECT_EQ(shownOf(rateRun(server, home.path(), {"--bundle-version", "1"}, entry.opener)), "null");
        std::vector<std::string> shown;
        // The count starts again with version 2: the offer comes on its second run, although that
        // is the fifth run on this home.
        for (int run = 1; run <= 8; ++run) {
            auto line = rateRun(server, home.path(), {"--bundle-version", "2", "--press", "1"}, entry.opener);
            shown.push_back(shownOf(line));
            if (run == 2) {
                EXPECT_EQ(line["opened"], foundation::Value(entry.openedOnRunTwo)) << entry.opener;
            }
        }
        EXPECT_EQ(shown, entry.shown) << entry.opener;
    }
}

TEST(AdvertTool, RateRunShowsTheServicesOwnAlertAndItsButtonOpensItsLink) {
    TestHttpServer server;
    server.route("/json/", [](const TestHttpServer::Request& request) {
        bool check = request.query.find("onlyid=1") != std::string::npos;
        // Popups are answered with an empty list, which leaves the alert as the one thing the
        // service has to show.
        if (request.query.find("ad_type=5") != std::string::npos)
            return TestHttpServer::Reply{.body = "[]", .contentType = "application/json"};
        return fixture(check ? "alert-check.json" : "alert.json");
    });
    testing_support::TemporaryDirectory home;
    // This is the first run on a new home, when no rate alert is due, so whatever is shown came
    // from the service.
    auto line = rateRun(server, home.path(), {"--press", "1"});
    EXPECT_EQ(shownOf(line), "server:7");
    EXPECT_EQ(line["opened"], foundation::Value(foundation::Array{server.url("/go?x=1")}));
}

TEST(AdvertTool, ABadCommandLineIsStatusTwo) {
    std::ostringstream out, err;
    // Called directly because runOnServer expects status 0. The usage text goes to the error
    // stream, and the output stays empty for anyone parsing it.
    EXPECT_EQ(orvelle::runAdvertTool({"--home", "/tmp/x", "fly"}, out, err), 2);
    EXPECT_THAT(err.str(), testing::HasSubstr("unknown command fly"));
    EXPECT_THAT(err.str(), testing::HasSubstr("usage: orvelle-advert"));
    EXPECT_EQ(out.str(), "");
}

} // namespace
