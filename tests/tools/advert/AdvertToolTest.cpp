#include "tools/advert/AdvertTool.h"
#include "tools/advert/AdvertToolOptions.h"

#include "platform/foundation/Json.h"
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

TEST(AdvertToolOptions, ReadsTheCommandLineOrSaysWhatIsWrong) {
    auto parsed = AdvertToolOptions::parse(
        {"--home", "/tmp/h", "--config", "A=1", "--config", "B=x=y", "--opener", "record", "run", "records"});
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->home, "/tmp/h");
    EXPECT_EQ(parsed->config, (std::vector<std::pair<std::string, std::string>>{{"A", "1"}, {"B", "x=y"}}));
    EXPECT_EQ(parsed->opener, "record");
    EXPECT_EQ(parsed->commands, (std::vector<std::string>{"run", "records"}));

    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"records"}, "--home is needed"},
        {{"--home", "/tmp/h"}, "no command given"},
        {{"--home", "/tmp/h", "fetch"}, "unknown command fetch"},
        {{"--home", "/tmp/h", "--config", "novalue", "run"}, "--config needs KEY=VALUE"},
        {{"--home", "/tmp/h", "--config", "=1", "run"}, "--config needs KEY=VALUE"},
        {{"--home", "/tmp/h", "--opener", "shell", "run"}, "--opener is xdg, record or fail"},
        {{"--home", "/tmp/h", "--verbose", "run"}, "unknown option --verbose"},
        {{"--home"}, "--home needs a value"},
    };
    for (const Case& entry : cases) {
        auto failed = AdvertToolOptions::parse(entry.arguments);
        ASSERT_FALSE(failed) << entry.error;
        EXPECT_THAT(failed.error().message(), testing::StartsWith(entry.error));
    }
}

TEST(AdvertTool, RunsTheChecksAgainstTheServiceAndPrintsTheRecords) {
    TestHttpServer server;
    server.route("/json/", [](const TestHttpServer::Request& request) {
        bool check = request.query.find("onlyid=1") != std::string::npos;
        bool popup = request.query.find("ad_type=5") != std::string::npos;
        if (popup)
            return fixture(check ? "popup-check.json" : "popup.json");
        return fixture(check ? "alert-check.json" : "alert.json");
    });
    testing_support::TemporaryDirectory home;
    foundation::UserDefaults::resetStandardForTesting();
    std::ostringstream out, err;
    int status = orvelle::runAdvertTool(
        {"--home", home.path().string(), "--config", "AdvertServiceBaseURL=" + server.url(""), "--config",
         "NetworkInterface=lo", "records", "check-alerts", "check-popups", "records"},
        out, err);
    foundation::UserDefaults::resetStandardForTesting();
    unsetenv("ORVELLE_CONFIG_AdvertServiceBaseURL");
    unsetenv("ORVELLE_CONFIG_NetworkInterface");
    EXPECT_EQ(status, 0) << err.str();
    auto lines = jsonLines(out.str());
    ASSERT_EQ(lines.size(), 4u) << out.str();

    EXPECT_TRUE(lines[0]["alert"].isNull());
    EXPECT_TRUE(lines[0]["popup"].isNull());
    EXPECT_EQ(lines[0]["offers"], foundation::Value(foundation::Array{}));
    EXPECT_TRUE(lines[0]["lastBlockId"].isNull());
    EXPECT_EQ(lines[0]["device"]["NeedsSendPushToken"], foundation::Value(false));

    const foundation::Value& alert = lines[1]["alert"];
    EXPECT_EQ(alert["AlertId"], foundation::Value("7"));
    EXPECT_EQ(alert["OkURL"], foundation::Value(server.url("/go?x=1")));
    EXPECT_EQ(alert["NumberOfRuns"], foundation::Value(1));
    EXPECT_GT(alert["StartDate"].doubleValue(), 1.7e9); // Unix seconds
    EXPECT_EQ(lines[2]["popup"]["PopupId"], foundation::Value("12"));

    EXPECT_EQ(lines[3]["alert"], alert);
    EXPECT_EQ(lines[3]["popup"], lines[2]["popup"]);
    EXPECT_EQ(lines[3]["user"]["UserId"], foundation::Value("42"));
    ASSERT_TRUE(lines[3]["offers"].array());
    ASSERT_EQ(lines[3]["offers"].array()->size(), 1u);
    EXPECT_EQ((*lines[3]["offers"].array())[0]["BundleId"], foundation::Value("org.example.sounds"));
}

TEST(AdvertTool, ABadCommandLineIsStatusTwo) {
    std::ostringstream out, err;
    EXPECT_EQ(orvelle::runAdvertTool({"--home", "/tmp/x", "fly"}, out, err), 2);
    EXPECT_THAT(err.str(), testing::HasSubstr("unknown command fly"));
    EXPECT_THAT(err.str(), testing::HasSubstr("usage: orvelle-advert"));
    EXPECT_EQ(out.str(), "");
}

} // namespace
