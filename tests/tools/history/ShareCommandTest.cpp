/*
 * Tests the share command from the chart picture to the finished post or mail. The fixture writes
 * one night into a temporary home and starts a loopback server that answers uploads with a long
 * and a short link. share() adds the common options, runs the command in the process and returns
 * its status, its printed JSON and its error text. The tests then compare the JSON with the files
 * on disk and with the requests that reached the server.
 */
#include "tools/history/ShareCommand.h"

#include "core/localization/Localization.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Json.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Screen.h"
#include "tests/history/NightFolders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::TestHttpServer;

struct Outcome {
    int status;
    foundation::Value json;
    std::string err;
};

// A home with one night (23:00 to 06:25 UTC on 10 March 2026) and a sharing server on loopback.
class ShareCommandTest : public ::testing::Test {
protected:
    ShareCommandTest() : zone("UTC") {
        environment.set("LC_ALL", "en_US.UTF-8");
        // The length is 7 * 3600 + 25 * 60 = 26700 seconds, which takes the 23:00 start to 06:25;
        // the tests look for both times in the shared texts. The four cycles are 90 minutes each.
        nights_testing::writeNightFolder(
            home / "Documents" / "stat",
            nights_testing::NightFolder{
                .name = night,
                .stats = nights_testing::StoredStats{.cycles = 4,
                                                     .lengthSeconds = 7 * 3600 + 25 * 60,
                                                     .cycleMinutes = std::vector<std::int32_t>(4, 90)},
                .logMask = 0x0E,
                .logValues = std::vector<double>(600, 0.5)});
        // The two links differ, so a test can tell which of them a service used.
        server.route("/index.php", [](const TestHttpServer::Request&) {
            return TestHttpServer::Reply{
                .body = "<r><full>http://share.test/long</full><bitly>http://b.test/s</bitly></r>"};
        });
    }
    // The scale and the forced network state belong to the process and not to the fixture, so they
    // would otherwise carry over into the next test.
    ~ShareCommandTest() override {
        ui::Screen::main().setScale(1);
        net::Reachability::force(std::nullopt);
    }

    Outcome share(std::vector<std::string> arguments) const {
        std::vector<std::string> all{"--home",   home.string(),  "--night", night,
                                     "--server", server.url(""), "--salt",  "0123456789abcdefghij"};
        // The test's arguments come last, so a repeated option follows the common one. The
        // missing-night case relies on its --night replacing the one given above.
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::ostringstream out, err;
        int status = orvelle::runShareCommand(all, out, err);
        // Output that does not parse as JSON becomes a null value, which is what the misuse test
        // expects.
        auto json = foundation::Json::parse(out.str());
        return {status, json ? *json : foundation::Value(), err.str()};
    }
    // Looks the text up by key, so the expectations follow the string tables and do not repeat
    // their wording.
    static std::string text(std::string_view key) {
        return orvelle::Localization::Instance().localizationForKey(key);
    }

    testing_support::TemporaryDirectory folder;
    // Built from folder, which therefore has to be declared first.
    std::filesystem::path home = folder.path() / "home";
    std::string night = nights_testing::folderName(
        foundation::Clock::unixTime(testing_support::utcDate(2026, 3, 10, 23, 0).absoluteTime));
    TestHttpServer server;
    testing_support::ScopedEnvironment environment;
    testing_support::ScopedTimeZone zone;
};

TEST_F(ShareCommandTest, FacebookUploadsThePictureAndPostsTheLongLink) {
    Outcome shared = share({"--via", "facebook", "--network", "on"});
    // Has to stop the test on failure: the next line dereferences a dictionary that a null result
    // would not have.
    ASSERT_EQ(shared.status, 0) << shared.err;
    foundation::Dictionary& result = *shared.json.dictionary();
    EXPECT_EQ(result["image"].stringValue(), (home / "Library" / "Caches" / "chart.jpg").string());
    EXPECT_TRUE(std::filesystem::exists(result["image"].stringValue()));
    EXPECT_EQ(result["link"].stringValue(), "http://share.test/long");
    std::string message = result["message"].stringValue();
    EXPECT_TRUE(message.find("11:00 pm") != std::string::npos && message.ends_with("http://share.test/long"))
        << message;
    EXPECT_TRUE(result["posted"].boolValue());
    EXPECT_TRUE(result["alerts"].array()->empty());
    EXPECT_TRUE(result["mail"].isNull());

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_NE(requests[0].part("crc"), nullptr);
    // The upload is signed with the MD5, in lower-case hexadecimal, of the file name followed
    // directly by the salt passed in share().
    EXPECT_EQ(requests[0].part("crc")->content,
              foundation::Digest::md5HexLower("chart.jpg0123456789abcdefghij"));
}

TEST_F(ShareCommandTest, WithoutNetworkTwitterShowsTheAlertAndPostsNothing) {
    Outcome shared = share({"--via", "twitter", "--network", "off"});
    ASSERT_EQ(shared.status, 0) << shared.err;
    foundation::Dictionary& result = *shared.json.dictionary();
    EXPECT_TRUE(result["message"].isNull());
    EXPECT_FALSE(result["posted"].boolValue());
    // The short link is present even with the network forced off, so the upload still took place;
    // what the forced state prevents is the post, which is replaced by the alert.
    EXPECT_EQ(result["link"].stringValue(), "http://b.test/s");
    foundation::Value alert = foundation::Dictionary{{"title", text("_Loc_NoNetworkAlertCaption")},
                                                     {"message", text("_Loc_NoNetworkAlertMessage")}};
    EXPECT_EQ(result["alerts"], foundation::Value(foundation::Array{alert}));
}

TEST_F(ShareCommandTest, MailWritesAMessageFileWithTheChartAttached) {
    std::filesystem::path out = folder.path() / "mail";
    // The "eml:" prefix makes the command write the message into the folder named after it, as
    // mail.eml.
    Outcome shared =
        share({"--via", "mail", "--mail", "eml:" + out.string(), "--scale", "2", "--network", "off"});
    ASSERT_EQ(shared.status, 0) << shared.err;
    foundation::Dictionary& result = *shared.json.dictionary();
    EXPECT_TRUE(result["message"].isNull());
    EXPECT_TRUE(result["posted"].boolValue());
    // Mail carries the picture itself and needs no link. The link stays empty, the server sees no
    // request, and the mail counts as posted although the network is off.
    EXPECT_EQ(result["link"].stringValue(), "");
    foundation::Dictionary mail = *result["mail"].dictionary();
    EXPECT_EQ(mail["subject"].stringValue(), text("MailMessage_Subject"));
    EXPECT_NE(mail["body"].stringValue().find("6:25 am"), std::string::npos);
    EXPECT_EQ(mail["file"].stringValue(), (out / "mail.eml").string());
    foundation::Dictionary attachment = *(*mail["attachments"].array()).at(0).dictionary();
    EXPECT_EQ(attachment["name"].stringValue(), "chart_image");
    EXPECT_EQ(attachment["type"].stringValue(), "image/jpeg");
    // The size reported for the attachment must equal that of the chart file on disk, so a cut or
    // re-encoded picture would show.
    EXPECT_EQ(attachment["bytes"].intValue(),
              std::int64_t(std::filesystem::file_size(result["image"].stringValue())));
    std::ifstream eml(out / "mail.eml", std::ios::binary);
    std::string written(std::istreambuf_iterator<char>(eml), {});
    EXPECT_NE(written.find("Content-Type: image/jpeg; name=\"chart_image\""), std::string::npos);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ShareCommandTest, MisuseAndMissingNights) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    // Status 2 covers command lines that are refused: no --via, an unknown service, an unknown
    // mail method, a scale of 3. The last case is well formed but names a night that the home does
    // not have, which gives 1.
    for (const Case& c : std::vector<Case>{{{}, 2},
                                           {{"--via", "fax"}, 2},
                                           {{"--via", "mail", "--mail", "sendmail"}, 2},
                                           {{"--via", "mail", "--scale", "3"}, 2},
                                           {{"--via", "mail", "--night", "1.000000"}, 1}}) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        Outcome shared = share(c.arguments);
        EXPECT_EQ(shared.status, c.status) << shared.err;
        EXPECT_TRUE(shared.json.isNull());
    }
}

} // namespace
