/*
 * Drives login sessions and their Graph requests against a local HTTP server, with dialogs
 * recorded and not shown. A web login goes from open() to a recorded address, comes back through
 * handleOpenURL() with that address's state, and asks /me/permissions before the session is open.
 * A cached token or a device account opens the session inside open() itself. Graph replies are
 * awaited by running the main run loop. Client settings, URL opener and active session are shared
 * by the whole process, so the fixture sets them before a test and resets them afterwards.
 */
#include "platform/accounts/FacebookSession.h"

#include "platform/accounts/AccountStore.h"
#include "platform/device/RecordingUrlOpener.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/MultipartForm.h"

#include "tests/support/TemporaryHome.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sys/stat.h>

using accounts::Account;
using accounts::AccountStore;
using accounts::AccountType;
using accounts::FacebookLoginBehavior;
using accounts::FacebookLoginType;
using accounts::FacebookSession;
using accounts::FacebookSessionState;
using foundation::RunLoop;
using testing_support::TestHttpServer;

namespace {

// Holds only letters and hyphens, so it reads the same escaped or not and can be compared directly
// in return addresses, query strings and log lines.
constexpr const char* secretToken = "EAAB-secret-token";

// A session against a fake Graph API on 127.0.0.1, the login dialog recorded instead of
// opened, and every log line kept.
class FacebookSessionTest : public testing::Test {
protected:
    void SetUp() override {
        // Reads m_granted when the request comes, not when the route is set, so a test can change
        // the grants between two logins. The declined user_likes entry follows a comma, so
        // m_granted must hold at least one permission for the reply to be valid JSON.
        m_server.route("/me/permissions", [this](const TestHttpServer::Request&) {
            std::string data;
            for (const std::string& permission : m_granted)
                data += std::string(data.empty() ? "" : ",") + R"({"permission":")" + permission +
                        R"(","status":"granted"})";
            return TestHttpServer::Reply{.body = R"({"data":[)" + data +
                                                 R"(,{"permission":"user_likes","status":"declined"}]})",
                                         .contentType = "application/json"};
        });
        FacebookSession::setClientSettings({"123", m_server.url("/dialog/oauth"), m_server.url("")});
        device::UrlOpener::setShared(m_opener);
        FacebookSession::setActiveSession(nullptr);
    }
    void TearDown() override {
        device::UrlOpener::setShared(nullptr);
        FacebookSession::setActiveSession(nullptr);
        FacebookSession::setClientSettings({});
        // Being in TearDown, this check covers every test of the fixture: whatever path a test
        // took, no captured log line may hold the token.
        for (const std::string& line : m_logged)
            EXPECT_EQ(line.find(secretToken), std::string::npos) << line;
    }

    // The "state" the last dialog address carries.
    std::string dialogState() const {
        EXPECT_FALSE(m_opener->opened().empty());
        const std::string& url = m_opener->opened().back();
        // The state is the last parameter of the dialog address, so everything after the 7
        // characters of "&state=" is its value. A parameter added behind it would end up in the
        // result.
        auto start = url.find("&state=");
        return foundation::PercentEncoding::decode(url.substr(start + 7)).value_or("");
    }
    std::string loginReturn(const std::string& state) const {
        return std::string("fb123://authorize#access_token=") + secretToken +
               "&expires_in=3600&state=" + state;
    }
    // Runs the main loop until the session reaches one of the states.
    bool waitFor(FacebookSession& session, std::initializer_list<FacebookSessionState> states) {
        return RunLoop::main().runUntil(
            [&] { return std::find(states.begin(), states.end(), session.state()) != states.end(); }, 30);
    }

    testing_support::TemporaryHome m_home;
    TestHttpServer m_server;
    std::vector<std::string> m_granted{"read_stream"};
    std::shared_ptr<device::RecordingUrlOpener> m_opener = std::make_shared<device::RecordingUrlOpener>();
    std::vector<std::string> m_logged;
    // Declared after m_logged, so the vector exists before the first line can arrive and is
    // destroyed only after the capture.
    foundation::LogCapture m_capture{[this](std::string_view line) { m_logged.emplace_back(line); }};
};

TEST_F(FacebookSessionTest, AWebLoginTakesOnlyTheReturnOfItsOwnDialog) {
    auto session = FacebookSession::make({"read_stream", "user_likes"}, std::string("TestCache"));
    std::vector<FacebookSessionState> seen;
    // The handler expects no error on any call and records each state, so an extra or missing
    // notification shows up in the comparison of seen below.
    session->open(
        FacebookLoginBehavior::WithFallbackToWebView,
        [&](FacebookSession&, FacebookSessionState state, const std::optional<foundation::Error>& error) {
            EXPECT_FALSE(error);
            seen.push_back(state);
        });
    // The dialog is asked for inside open(), so its address is there without running the loop.
    ASSERT_EQ(m_opener->opened().size(), 1u);
    const std::string& dialog = m_opener->opened()[0];
    EXPECT_TRUE(
        dialog.starts_with(m_server.url("/dialog/oauth?client_id=123&redirect_uri=fb123%3A%2F%2Fauthorize"
                                        "&response_type=token&scope=read_stream%2Cuser_likes&state=")))
        << dialog;
    std::string state = dialogState();
    EXPECT_EQ(state.size(), 36u);

    // A return from anyone else, or of another attempt, is not taken.
    EXPECT_FALSE(session->handleOpenURL(loginReturn("forged")));
    EXPECT_FALSE(session->handleOpenURL("https://example.com/"));
    // Refused returns leave the session waiting as it was, so the genuine return can still be
    // taken afterwards.
    EXPECT_EQ(session->state(), FacebookSessionState::Created);

    // True means only that the return was accepted. The session opens once the server has answered
    // which permissions were granted, hence the wait on the next line.
    EXPECT_TRUE(session->handleOpenURL(loginReturn(state)));
    ASSERT_TRUE(waitFor(*session, {FacebookSessionState::Open}));
    EXPECT_EQ(seen, std::vector<FacebookSessionState>{FacebookSessionState::Open});
    EXPECT_EQ(session->accessToken(), secretToken);
    // Two permissions were requested, but the server lists user_likes as declined, so the session
    // keeps only read_stream.
    EXPECT_EQ(session->permissions(), std::vector<std::string>{"read_stream"});
    EXPECT_EQ(session->loginType(), FacebookLoginType::WebView);
    auto requests = m_server.requests();
    // Exactly one request is expected: the login asks for the permissions once and sends nothing
    // else.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/me/permissions");
    EXPECT_EQ(requests[0].query, std::string("access_token=") + secretToken);

    // Taken once: the same return again is answered no.
    EXPECT_FALSE(session->handleOpenURL(loginReturn(state)));

    // The token is cached for the next session, in a file only the user reads.
    struct stat info {};
    auto cacheFile = m_home.path() / "Library" / "Facebook" / "TestCache.json";
    ASSERT_EQ(::stat(cacheFile.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permission bits: 0600 is read
    // and write for the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The same cache name is what links this session to the token the first one saved.
    auto next = FacebookSession::make({"read_stream"}, std::string("TestCache"));
    EXPECT_EQ(next->state(), FacebookSessionState::CreatedTokenLoaded);
    bool opened = false;
    next->open(FacebookLoginBehavior::WithFallbackToWebView,
               [&](FacebookSession&, FacebookSessionState reached, const std::optional<foundation::Error>&) {
                   opened = reached == FacebookSessionState::Open;
               });
    EXPECT_TRUE(opened) << "a cached token opens before open() returns";
    // Still the one dialog of the first login: the cached token made a second one needless.
    EXPECT_EQ(m_opener->opened().size(), 1u);
    EXPECT_EQ(next->accessToken(), secretToken);

    // Cleared, it is gone for good.
    next->closeAndClearTokenInformation();
    EXPECT_EQ(next->state(), FacebookSessionState::Closed);
    // A new session under the same name starts as Created and not CreatedTokenLoaded, which shows
    // that the stored token went too and not just the one in memory.
    EXPECT_EQ(FacebookSession::make({}, std::string("TestCache"))->state(), FacebookSessionState::Created);
}

TEST_F(FacebookSessionTest, ARefusedDialogClosesTheSessionWithAnError) {
    auto session = FacebookSession::make({"read_stream"}, std::nullopt);
    std::optional<std::string> failure;
    session->open(FacebookLoginBehavior::WithFallbackToWebView,
                  [&](FacebookSession&, FacebookSessionState, const std::optional<foundation::Error>& error) {
                      if (error)
                          failure = error->message();
                  });
    // A refusal must carry the dialog's own state as well. It needs no request to the server, so
    // the session is closed and the handler told before handleOpenURL() returns, and the checks
    // below run no loop.
    EXPECT_TRUE(session->handleOpenURL("fb123://authorize#error=access_denied&state=" + dialogState()));
    EXPECT_EQ(session->state(), FacebookSessionState::ClosedLoginFailed);
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("access_denied"), std::string::npos);
    EXPECT_TRUE(session->accessToken().empty());
}

TEST_F(FacebookSessionTest, AnExpiredCachedTokenCountsAsNone) {
    accounts::FacebookTokenCache cache("Expiring");
    // The second value is the expiry time. 1000.0 is long past, so the cached token is ignored and
    // the session starts as if nothing were stored.
    ASSERT_TRUE(cache.save({"old-token", 1000.0, {"read_stream"}, FacebookLoginType::WebView, 900.0}));
    EXPECT_EQ(FacebookSession::make({}, std::string("Expiring"))->state(), FacebookSessionState::Created);
    // An expiry of 0 stands for none, not for a moment long ago, so this token is loaded. Saving
    // again under the same name replaces the expired entry.
    ASSERT_TRUE(cache.save({"good-token", 0, {"read_stream"}, FacebookLoginType::WebView, 900.0}));
    EXPECT_EQ(FacebookSession::make({}, std::string("Expiring"))->state(),
              FacebookSessionState::CreatedTokenLoaded);
}

TEST_F(FacebookSessionTest, TheDeviceAccountOpensAndGrantsWhatItRecords) {
    ASSERT_TRUE(AccountStore::shared().saveAccount({AccountType::Facebook,
                                                    "ada",
                                                    secretToken,
                                                    "",
                                                    {"read_stream", "publish_actions", "user_about_me"}}));
    // What the session gets is the overlap of both lists: user_likes is requested but not recorded
    // for the account, while publish_actions and user_about_me are recorded but not requested.
    // That leaves read_stream.
    auto session = FacebookSession::make({"read_stream", "user_likes"}, std::nullopt);
    // An empty handler is accepted, and the session is open when the call returns.
    session->open(FacebookLoginBehavior::UseSystemAccountIfPresent, {});
    EXPECT_EQ(session->state(), FacebookSessionState::Open);
    EXPECT_TRUE(m_opener->opened().empty()) << "no dialog for a device account";
    EXPECT_EQ(session->loginType(), FacebookLoginType::SystemAccount);
    EXPECT_EQ(session->permissions(), std::vector<std::string>{"read_stream"});

    std::vector<std::string> outcomes;
    // Collects one word per answer. The device account answers within the call, so the outcomes
    // can be compared without running the loop.
    auto ask = [&](std::vector<std::string> permissions) {
        session->requestNewPublishPermissions(
            std::move(permissions), [&](FacebookSession&, const std::optional<foundation::Error>& error) {
                outcomes.push_back(error ? "refused" : "granted");
            });
    };
    // One recorded permission among those asked for is enough: publish_actions is added,
    // publish_stream is left out, and the answer carries no error.
    ask({"publish_stream", "publish_actions"});
    EXPECT_EQ(session->state(), FacebookSessionState::OpenTokenExtended);
    EXPECT_EQ(session->permissions(), (std::vector<std::string>{"read_stream", "publish_actions"}));
    // Here nothing that was asked for is recorded for the account, so the answer is an error.
    ask({"publish_stream"});
    EXPECT_EQ(outcomes, (std::vector<std::string>{"granted", "refused"}));
}

TEST_F(FacebookSessionTest, AWebLoginAskedForMorePermissionsTakesWhatWasGranted) {
    auto session = FacebookSession::make({"read_stream"}, std::nullopt);
    // No account is saved in this test, so the same login behaviour falls back to the dialog,
    // whose state the next line needs.
    session->open(FacebookLoginBehavior::UseSystemAccountIfPresent, {});
    ASSERT_TRUE(session->handleOpenURL(loginReturn(dialogState())));
    ASSERT_TRUE(waitFor(*session, {FacebookSessionState::Open}));

    // Changes what the server will answer from now on. This must come before the second return is
    // handled, since that return sets off the next permissions request.
    m_granted = {"read_stream", "publish_actions"};
    std::optional<bool> granted;
    session->requestNewPublishPermissions(
        {"publish_stream", "publish_actions"},
        [&](FacebookSession&, const std::optional<foundation::Error>& error) { granted = !error; });
    ASSERT_EQ(m_opener->opened().size(), 2u);
    // The second dialog asks only for the new permissions and does not repeat read_stream, which
    // the session already holds.
    EXPECT_NE(m_opener->opened()[1].find("&scope=publish_stream%2Cpublish_actions&"), std::string::npos);
    // dialogState() reads the latest address, so this return carries the state of the second
    // dialog, not of the first.
    ASSERT_TRUE(session->handleOpenURL(loginReturn(dialogState())));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return granted.has_value(); }, 30));
    // Counts as granted although publish_stream is missing from the server's list, because
    // publish_actions was given.
    EXPECT_TRUE(*granted);
    EXPECT_EQ(session->state(), FacebookSessionState::OpenTokenExtended);
    EXPECT_EQ(session->permissions(), (std::vector<std::string>{"read_stream", "publish_actions"}));
}

TEST_F(FacebookSessionTest, TheTokenIsNeverSentOverPlainHttpToAnotherMachine) {
    ASSERT_TRUE(
        AccountStore::shared().saveAccount({AccountType::Facebook, "ada", secretToken, "", {"read_stream"}}));
    // The .invalid domain is reserved and never resolves, so a request sent by mistake would fail
    // too. That is why the test looks at the message and not just for a failure.
    FacebookSession::setClientSettings({"123", "", "http://graph.example.invalid"});
    auto session = FacebookSession::make({"read_stream"}, std::nullopt);
    session->open(FacebookLoginBehavior::UseSystemAccountIfPresent, {});
    ASSERT_TRUE(session->isOpen());
    std::optional<std::string> failure;
    // A reply that succeeds stores an empty text, which ends the wait but cannot contain "https",
    // so the test fails instead of hanging.
    session->graphGet("me", [&](foundation::Result<foundation::Value> reply) {
        failure = reply ? "" : reply.error().message();
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return failure.has_value(); }, 30));
    EXPECT_NE(failure->find("https"), std::string::npos) << *failure;
    // Without at least one captured line the token check in TearDown would pass with nothing to
    // look at.
    EXPECT_FALSE(m_logged.empty());
}

// A session opened through the device's account, holding the token.
std::shared_ptr<FacebookSession> openedSession() {
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so work only in
    // functions returning void.
    EXPECT_TRUE(
        AccountStore::shared().saveAccount({AccountType::Facebook, "ada", secretToken, "", {"read_stream"}}));
    auto session = FacebookSession::make({"read_stream"}, std::nullopt);
    session->open(FacebookLoginBehavior::UseSystemAccountIfPresent, {});
    EXPECT_TRUE(session->isOpen());
    return session;
}

TEST_F(FacebookSessionTest, AMultipartPostSendsItsFieldsAndFilesWithTheTokenInTheQuery) {
    m_server.route("/videos", [](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{.body = R"({"id":"v1"})", .contentType = "application/json"};
    });
    auto session = openedSession();
    net::MultipartForm form;
    form.addField("title", "Night");
    // The length is given because the content starts with a zero byte: a plain C string would end
    // there and send nothing. The 7 bytes are the zero, CR, LF and the four letters, so the line
    // break inside the data is tested as well.
    form.addFile("video.mov", "video.mov", "video/quicktime", std::string("\0\r\nmoov", 7));
    std::optional<foundation::Result<foundation::Value>> reply;
    session->graphPost("videos", form, [&](foundation::Result<foundation::Value> answer) { reply = answer; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return reply.has_value(); }, 30));
    // The outer optional says that an answer came, the Result inside it whether the request
    // succeeded.
    ASSERT_TRUE(*reply) << reply->error().message();
    EXPECT_EQ((**reply)["id"].stringValue(), "v1");

    auto requests = m_server.requests();
    // Opening through the device account asks the server nothing, so the post is the only request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].query, std::string("access_token=") + secretToken);
    // The header must be the form's own, since it names the boundary the server needs to split the
    // body into parts.
    EXPECT_EQ(requests[0].header("Content-Type"), form.contentType());
    ASSERT_NE(requests[0].part("title"), nullptr);
    EXPECT_EQ(requests[0].part("title")->content, "Night");
    ASSERT_NE(requests[0].part("video.mov"), nullptr);
    EXPECT_EQ(requests[0].part("video.mov")->content, std::string("\0\r\nmoov", 7));
    EXPECT_EQ(requests[0].part("video.mov")->contentType, "video/quicktime");
}

TEST_F(FacebookSessionTest, APicturesReplyComesAsItsBytesAndOtherTextThatIsNotJsonFails) {
    struct Case {
        std::string contentType;
        std::string body;
        std::string expected; // the bytes of a picture, the JSON's "id", or "error"
    };
    // The content type decides, in any letter case, whether a body is kept as bytes. The first
    // picture holds a zero byte and needs its length of 7 spelled out. The web page is neither a
    // picture nor JSON and must fail.
    const Case cases[] = {
        {"image/jpeg", std::string("\xFF\xD8\0jpeg", 7), std::string("\xFF\xD8\0jpeg", 7)},
        {"Image/PNG", "\x89PNG", "\x89PNG"},
        {"application/json", R"({"id":"9"})", "9"},
        {"text/html", "<html>a picture?</html>", "error"},
    };
    auto session = openedSession();
    for (const Case& c : cases) {
        // Setting the route again replaces the previous case's reply. The lambda refers to an
        // element of cases, which outlives the loop.
        m_server.route("/me/picture", [&c](const TestHttpServer::Request&) {
            return TestHttpServer::Reply{.body = c.body, .contentType = c.contentType};
        });
        std::optional<std::string> got;
        // Brings the three outcomes down to one text to compare: data() gives a pointer only for a
        // picture, so JSON falls through to its "id".
        session->graphGet("me/picture?type=large", [&](foundation::Result<foundation::Value> reply) {
            if (!reply)
                got = "error";
            else if (const foundation::Data* bytes = reply->data())
                got = std::string(bytes->begin(), bytes->end());
            else
                got = (*reply)["id"].stringValue();
        });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return got.has_value(); }, 30)) << c.contentType;
        EXPECT_EQ(*got, c.expected) << c.contentType;
    }
    // The path already has a query, so the token is joined with & and not with a second question
    // mark.
    EXPECT_EQ(m_server.requests().back().query, std::string("type=large&access_token=") + secretToken);
}

TEST_F(FacebookSessionTest, TheActiveSessionIsMadeOnFirstUseAndCanBeReplaced) {
    // SetUp cleared the active session, so this call has to make one, and the next must return
    // that same object.
    auto first = FacebookSession::activeSession();
    EXPECT_EQ(FacebookSession::activeSession(), first);
    EXPECT_TRUE(first->requestedPermissions().empty());
    auto replacement = FacebookSession::make({"user_likes"}, std::nullopt);
    FacebookSession::setActiveSession(replacement);
    EXPECT_EQ(FacebookSession::activeSession(), replacement);
}

} // namespace

// Each case starts from a token in the cache, opens a session with it and lets the server answer
// one request with an error. The request fails every time, but only an answer that rejects the
// token itself may close the session and empty the cache.
TEST_F(FacebookSessionTest, AReplyRefusingTheTokenItselfClosesTheSessionAndForgetsTheCachedToken) {
    struct Case {
        int status;
        const char* body;
        bool refused;
    };
    // Neither the status nor the error type decides alone: OAuthException comes with code 190,
    // which refuses the token, and with code 200, which does not. A 401 refuses it even with an
    // empty body.
    const Case cases[] = {
        {400, R"({"error":{"message":"Error validating access token","type":"OAuthException","code":190}})",
         true},
        {400, R"({"error":{"type":"OAuthException","code":102}})", true},
        {401, "", true},
        // A right not granted, or the server's own trouble, says nothing of the token.
        {403,
         R"({"error":{"message":"(#200) Requires extended permission","type":"OAuthException","code":200}})",
         false},
        {500, R"({"error":{"code":1}})", false},
    };
    for (const Case& c : cases) {
        m_server.route("/me", [&](const TestHttpServer::Request&) {
            return TestHttpServer::Reply{
                .status = c.status, .body = c.body, .contentType = "application/json"};
        });
        accounts::FacebookTokenCache cache("Refusals");
        // Saved anew for each case, since a refused one before it has emptied the cache.
        ASSERT_TRUE(cache.save({secretToken, 0, {"read_stream"}, FacebookLoginType::WebView, 900.0}));
        auto session = FacebookSession::make({"read_stream"}, std::string("Refusals"));
        std::vector<FacebookSessionState> told;
        session->open(
            FacebookLoginBehavior::WithFallbackToWebView,
            [&](FacebookSession&, FacebookSessionState state, const std::optional<foundation::Error>& error) {
                // Holds for the closing too: the handler hears of ClosedLoginFailed without an
                // error, and the failure itself goes to the caller of graphGet().
                EXPECT_FALSE(error) << c.status;
                told.push_back(state);
            });
        ASSERT_TRUE(session->isOpen());
        std::optional<bool> failed;
        session->graphGet("me", [&](foundation::Result<foundation::Value> reply) { failed = !reply; });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return failed.has_value(); }, 30));
        EXPECT_TRUE(*failed);
        if (c.refused) {
            EXPECT_EQ(session->state(), FacebookSessionState::ClosedLoginFailed) << c.body;
            EXPECT_TRUE(session->accessToken().empty());
            // Read through a separate cache object of the same name, so this sees what is stored
            // and not what the session remembers.
            EXPECT_FALSE(cache.load()) << c.body;
            EXPECT_EQ(told.back(), FacebookSessionState::ClosedLoginFailed);
        } else {
            EXPECT_TRUE(session->isOpen()) << c.body;
            EXPECT_EQ(session->accessToken(), secretToken);
            EXPECT_TRUE(cache.load()) << c.body;
        }
        EXPECT_TRUE(m_opener->opened().empty()) << "no dialog opens for a refused token";
    }
}
