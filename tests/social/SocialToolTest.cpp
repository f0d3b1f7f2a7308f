/*
 * Runs the social command-line tool in-process against the fake server and checks its exit status,
 * its last line of JSON and the requests it sent. A test usually adds an account with one run and
 * uses it in a later one; the runs share nothing but the fake's home folder and the process state.
 * The run helper also searches the output for secrets on each call, so a test gets that check
 * without asking for it.
 */
#include "tools/social/SocialTool.h"

#include "platform/foundation/Json.h"

#include "tests/social/SocialTestServer.h"

#include <gtest/gtest.h>

#include <sstream>

using social_testing::SocialTestServer;

namespace {

class SocialToolTest : public testing::Test {
protected:
    // Runs the tool on the fake's home; the last line it printed, parsed.
    foundation::Value run(std::vector<std::string> arguments, int expectedStatus = 0) {
        // The home option goes in front of the caller's arguments, so tests can pass further
        // options such as "--opener" before the command.
        arguments.insert(arguments.begin(), {"--home", fake.home.path().string()});
        std::ostringstream out, err;
        EXPECT_EQ(orvelle::runSocialTool(arguments, out, err), expectedStatus) << err.str();
        // Kept in a member so that a test can search the whole output after run() has returned
        // just the parsed last line.
        printed = out.str();
        // What the tool prints and logs never shows a token or a secret.
        for (const std::string& secret : fake.secrets) {
            EXPECT_EQ(printed.find(secret), std::string::npos) << printed;
            EXPECT_EQ(err.str().find(secret), std::string::npos) << err.str();
        }
        std::string text = printed;
        // Trailing newlines go first, or the text after the last newline would be empty. For
        // "note\n{}\n" this leaves "note\n{}", and the part parsed is "{}".
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        auto parsed = foundation::Json::parse(
            text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1));
        // Text that is not JSON gives a default Value, so runs that expect an error status can use
        // the same helper.
        return parsed ? *parsed : foundation::Value();
    }

    SocialTestServer fake;
    std::string printed;

    // Adding the Twitter values here has them searched for by run() and again by the fake's
    // destructor in the log.
    SocialToolTest() { fake.secrets.insert(fake.secrets.end(), {"tw-token", "tw-secret"}); }
};

TEST_F(SocialToolTest, AccountsAreAddedAndListedWithoutTheirSecrets) {
    run({"accounts", "add", "twitter", "--username", "ada", "--token", "tw-token", "--token-secret",
         "tw-secret"});
    run({"accounts", "add", "facebook", "--username", "ada", "--token", SocialTestServer::token,
         "--permissions", "read_stream,publish_actions"});
    auto listed = run({"accounts", "list"});
    // Stops the test before the array pointer is dereferenced below.
    ASSERT_TRUE(listed["accounts"].array());
    EXPECT_EQ(listed["accounts"].array()->size(), 2u);
    // Index 1 is the Facebook account, as accounts are listed in the order they were added.
    EXPECT_EQ(listed["accounts"].array()->at(1)["permissions"],
              foundation::Value(foundation::Array{"read_stream", "publish_actions"}));
    // The prefix is shared by both Twitter values, so a shortened one would be found too, while
    // the word "twitter" does not match.
    EXPECT_EQ(printed.find("tw-"), std::string::npos) << printed;
}

TEST_F(SocialToolTest, FacebookMeSignsInThroughTheDeviceAccountAndReportsTheCallbacks) {
    run({"accounts", "add", "facebook", "--username", "ada", "--token", SocialTestServer::token,
         "--permissions", "read_stream,publish_actions"});
    auto line = run({"facebook", "me"});
    // A login through the device account ends in this state, whereas the web login in the next
    // test ends in "open".
    EXPECT_EQ(line["state"], foundation::Value("openTokenExtended"));
    EXPECT_EQ(line["callbacks"], foundation::Value(foundation::Array{"aboutMeDidLoad"}));
    EXPECT_EQ(line["profile"]["first_name"], foundation::Value("Ada"));
    EXPECT_EQ(printed.find(SocialTestServer::token), std::string::npos);
}

TEST_F(SocialToolTest, AWebLoginThroughTheFollowingOpenerTakesTheDialogsReturn) {
    // Plays the login dialog: it answers with a redirect to the app's own scheme and hands back
    // the state it received, unchanged, beside the token. The 7 skips "&state=".
    fake.server.route("/dialog/oauth", [](const testing_support::TestHttpServer::Request& request) {
        std::string state = request.query.substr(request.query.find("&state=") + 7);
        return testing_support::TestHttpServer::Reply{
            .status = 302,
            .headers = {{"Location", std::string("fb123://authorize#access_token=") +
                                         SocialTestServer::token + "&expires_in=3600&state=" + state}}};
    });
    // Set before the run because the permissions route reads it when asked.
    fake.granted = {"read_stream", "publish_stream", "publish_actions"};
    auto line = run({"--opener", "follow", "facebook", "login"});
    // Every right granted at once: no second dialog for the publishing rights.
    EXPECT_EQ(line["state"], foundation::Value("open"));
    EXPECT_EQ(line["callbacks"], foundation::Value(foundation::Array{"completion"}));
    EXPECT_EQ(fake.requestsFor("/dialog/oauth").size(), 1u);
    EXPECT_EQ(printed.find(SocialTestServer::token), std::string::npos);
}

TEST_F(SocialToolTest, TheFeedPostAndAWakeUpStoryGoOutThroughTheDeviceAccount) {
    run({"accounts", "add", "facebook", "--username", "ada", "--token", SocialTestServer::token,
         "--permissions", "read_stream,publish_stream,publish_actions"});
    auto feed = run({"facebook", "feed", "Slept well"});
    EXPECT_EQ(feed["alerts"], foundation::Value(foundation::Array{"PostedSuccessfully"}));
    auto posts = fake.requestsFor("/feed");
    // Exactly one post is required before it is indexed, which also catches a post sent twice.
    ASSERT_EQ(posts.size(), 1u);
    // The space must be sent as %20; a "+" would not match.
    EXPECT_NE(posts[0].body.find("message=Slept%20well"), std::string::npos) << posts[0].body;

    auto story = run({"--set", "FBAutoPostAvailable=true", "facebook", "timeline", "wake", "--time", "7:30",
                      "--sleep", "27000.9", "--melody", "Rain"});
    EXPECT_EQ(story["callbacks"], foundation::Value(foundation::Array{"postToTimelineSucceded"}));
    auto stories = fake.requestsFor("/facebook/norvane/action.php");
    ASSERT_EQ(stories.size(), 1u);
    // The time given is 27000.9, and a value rounded up to 27001 would not match. The story's
    // fields travel in the query, unlike the feed message, which is in the body.
    EXPECT_NE(stories[0].query.find("sleep_time=27000"), std::string::npos) << stories[0].query;
    EXPECT_NE(stories[0].query.find("title=Awake"), std::string::npos) << stories[0].query;
}

TEST_F(SocialToolTest, ATwitterPostWithoutAnAccountShowsTheAccountError) {
    // The exit status is still expected to be 0: the missing account is reported through the
    // alerts, not as a wrong command line.
    auto line = run({"twitter", "post", "Good night"});
    EXPECT_EQ(line["alerts"], foundation::Value(foundation::Array{"Twitter_AccountError"}));
}

TEST_F(SocialToolTest, AWrongCommandLineIsRefused) {
    // The first entry spells out its type so that the plain brace lists after it can take the same
    // one. The cases include "9h", where reading just the leading number would wrongly succeed,
    // and a bad opener in front of an otherwise valid command.
    for (std::vector<std::string> wrong :
         {std::vector<std::string>{"facebook", "poke"},
          {"accounts", "add", "twitter", "--username", "ada"},
          {"facebook", "timeline", "bed"},
          {"facebook", "timeline", "wake", "--time", "7:30", "--sleep", "lots"},
          {"facebook", "timeline", "wake", "--time", "7:30", "--sleep", "-60"},
          {"facebook", "timeline", "wake", "--time", "7:30", "--sleep", "9h"},
          {"--opener", "telnet", "accounts", "list"}})
        run(wrong, 2);
}

} // namespace
