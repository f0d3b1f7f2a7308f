/*
 * Exercises the Facebook facade's authorization through its three ways to a session: an account on
 * the device, a cached token and the web dialog. authorizeWithAllowLoginUI runs the given action
 * once the session is open; if the facade names publishing rights and a login interface is
 * allowed, missing ones are asked for first, and a refusal drops the action. Answers mostly come
 * on later turns of the main loop, so tests use waitUntil for what must happen and settle before
 * checking what must not. The account store, token cache, active session and cookie jar are shared
 * state, so a test fills or clears them before the call that depends on them.
 */
#include "social/facebook/NorvaneFacebook.h"

#include "platform/accounts/AccountStore.h"
#include "platform/accounts/FacebookSession.h"
#include "platform/accounts/FacebookTokenCache.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/CookieJar.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "social/facebook/KRFacebookDelegate.h"

#include "tests/social/SocialTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>

using accounts::AccountStore;
using accounts::AccountType;
using accounts::FacebookSessionState;
using foundation::RunLoop;
using social::KRFacebook;
using social::NorvaneFacebook;
using social::SocialAlert;
using social_testing::SocialTestServer;

namespace {

// Compared as a whole with the alerts the fake has recorded, so a change in one of the four
// strings fails the refusal test.
const SocialAlert loginFailedAlert{"Localizable_KRFacebook", "LoginFailed", "", "OkButtonTitle"};

class KRFacebookTest : public testing::Test {
protected:
    void SetUp() override { facebook = std::make_shared<NorvaneFacebook>(fake.presenter()); }

    // The permissions given here decide how a device login ends: with at least one publishing
    // right among them it completes, with read rights alone the later request for publishing
    // rights is refused. Call it before authorizing, since the store is asked during the login.
    void addDeviceAccount(std::vector<std::string> permissions) {
        ASSERT_TRUE(AccountStore::shared().saveAccount(
            {AccountType::Facebook, "ada", SocialTestServer::token, "", std::move(permissions)}));
    }
    // Runs the main loop until the condition holds (false after 30 s).
    static bool waitUntil(const std::function<bool()>& condition) {
        return RunLoop::main().runUntil(condition, 30);
    }
    // Lets the account store's answer and what it starts run through.
    static void settle() { RunLoop::main().runFor(0.3); }

    SocialTestServer fake;
    std::shared_ptr<NorvaneFacebook> facebook;
};

TEST_F(KRFacebookTest, PermissionsSplitIntoReadAndPublish) {
    // Each list keeps the order in which the application names its rights: of publish_stream,
    // read_stream, user_about_me, user_likes and publish_actions, the first and last go to the
    // publishing list and the middle three to the read list.
    EXPECT_EQ(facebook->readPermissons(),
              (std::vector<std::string>{"read_stream", "user_about_me", "user_likes"}));
    EXPECT_EQ(facebook->publishPermissons(), (std::vector<std::string>{"publish_stream", "publish_actions"}));
    EXPECT_EQ(facebook->tokenCacheKey(), "FacebookTokenDefault");
    // The base facade names no rights at all, which is why later tests use it when no request for
    // publishing rights should follow the login.
    KRFacebook plain(fake.presenter());
    EXPECT_TRUE(plain.readPermissons().empty());
    EXPECT_TRUE(plain.publishPermissons().empty());
}

TEST_F(KRFacebookTest, ADeviceAccountLoginCompletesOnlyOnceThePublishingRightsAreGranted) {
    // Holds one of the two publishing rights. That is enough: the login completes with
    // publish_actions although publish_stream stays ungranted.
    addDeviceAccount({"read_stream", "user_likes", "publish_actions"});
    int completions = 0;
    facebook->authorizeWithAllowLoginUI(true, [&] { ++completions; });
    EXPECT_EQ(completions, 0) << "the account store answers later";
    ASSERT_TRUE(waitUntil([&] { return completions == 1; }));
    auto session = facebook->session();
    // This state shows that the session was opened and then extended by the request for publishing
    // rights; a login that needs no such request stays in Open.
    EXPECT_EQ(session->state(), FacebookSessionState::OpenTokenExtended);
    EXPECT_TRUE(facebook->isAuthorizedWithPermission(std::string("publish_actions")));
    EXPECT_FALSE(facebook->isAuthorizedWithPermission(std::string("publish_stream")));
    EXPECT_TRUE(fake.openedDialogs().empty());
    EXPECT_TRUE(fake.alerts.empty());

    // Open now: the completion runs before the call returns.
    facebook->authorizeWithAllowLoginUI(false, [&] { ++completions; });
    EXPECT_EQ(completions, 2);
}

TEST_F(KRFacebookTest, ARefusedReauthorizationShowsTheAlertAndDropsTheAction) {
    // Without either publishing right the account can still open a session for reading, so it is
    // the second request that gets refused.
    addDeviceAccount({"read_stream", "user_likes"});
    bool completed = false;
    facebook->authorizeWithAllowLoginUI(true, [&] { completed = true; });
    ASSERT_TRUE(waitUntil([&] { return !fake.alerts.empty(); }));
    EXPECT_EQ(fake.alerts, std::vector<SocialAlert>{loginFailedAlert});
    // The alert may come before a wrongly run action, so the loop runs on before the flag is
    // checked.
    settle();
    EXPECT_FALSE(completed);
    // The read rights already granted are given up as well: a refused second request leaves
    // neither an open session nor a cached token.
    EXPECT_FALSE(facebook->isAuthorized());
    EXPECT_FALSE(accounts::FacebookTokenCache("FacebookTokenDefault").load())
        << "the cached token is cleared";
}

TEST_F(KRFacebookTest, WithoutPermissionsADeviceLoginNeverAsksAgain) {
    addDeviceAccount({"read_stream"});
    auto plain = std::make_shared<KRFacebook>(fake.presenter());
    bool completed = false;
    plain->authorizeWithAllowLoginUI(true, [&] { completed = true; });
    ASSERT_TRUE(waitUntil([&] { return completed; }));
    // Open and not OpenTokenExtended: with no publishing rights to ask for, the first answer
    // already completes the login.
    EXPECT_EQ(plain->session()->state(), FacebookSessionState::Open);
}

TEST_F(KRFacebookTest, AWebLoginAsksForTheMissingPublishingRightsInASecondDialog) {
    // The grant is changed between the two returns below: first read rights only, which forces the
    // second dialog, then one publishing right, which ends the login.
    fake.granted = {"read_stream", "user_likes"};
    bool completed = false;
    facebook->authorizeWithAllowLoginUI(true, [&] { completed = true; });
    ASSERT_TRUE(waitUntil([&] { return fake.openedDialogs().size() == 1; }));
    // The first session is the client's default one, which names no permissions.
    EXPECT_NE(fake.openedDialogs()[0].find("&scope=&"), std::string::npos) << fake.openedDialogs()[0];
    ASSERT_TRUE(facebook->session()->handleOpenURL(fake.loginReturn()));

    // Open with the read rights only: the publishing dialog follows on a later turn.
    ASSERT_TRUE(waitUntil([&] { return fake.openedDialogs().size() == 2; }));
    // The session is already open for reading, but the action is held back until the publishing
    // rights are settled.
    EXPECT_FALSE(completed);
    // Only the publishing rights are asked for this time. The ampersands on both sides pin the
    // whole value, so an extra right before or after the two would not match; %2C is the escaped
    // comma.
    EXPECT_NE(fake.openedDialogs()[1].find("&scope=publish_stream%2Cpublish_actions&"), std::string::npos);
    fake.granted = {"read_stream", "user_likes", "publish_actions"};
    ASSERT_TRUE(facebook->session()->handleOpenURL(fake.loginReturn()));
    ASSERT_TRUE(waitUntil([&] { return completed; }));
    EXPECT_EQ(facebook->session()->state(), FacebookSessionState::OpenTokenExtended);
    EXPECT_TRUE(facebook->isAuthorizedWithPermission(std::string("publish_actions")));
    EXPECT_FALSE(facebook->isAuthorizedWithPermission(std::string("publish_stream")));
}

TEST_F(KRFacebookTest, RefusedDeviceAccessIsLoggedWithItsReasonAndTheLoginGoesToTheDialog) {
    // No account was added, so the store refuses and the login moves on to the dialog. The action
    // may be empty.
    facebook->authorizeWithAllowLoginUI(true, {});
    ASSERT_TRUE(waitUntil([&] { return fake.openedDialogs().size() == 1; }));
    auto logged = fake.loggedLines();
    auto refusal = std::find(logged.begin(), logged.end(), "No access to system facebook account");
    ASSERT_NE(refusal, logged.end());
    // The reason is expected on the line right after the message, so that line must exist before
    // refusal[1] reads it.
    ASSERT_NE(refusal + 1, logged.end());
    EXPECT_EQ(refusal[1], "no facebook account is set up");
    // Looks through all the lines and not just the two above; a placeholder left unfilled in a
    // message would show as a brace.
    for (const std::string& line : logged)
        EXPECT_EQ(line.find('{'), std::string::npos) << line;
}

TEST_F(KRFacebookTest, WithoutALoginInterfaceOnlyACachedTokenOpens) {
    bool completed = false;
    // With no cached token and no interface allowed there is nothing to open a session with, so
    // the call ends without action or dialog.
    facebook->authorizeWithAllowLoginUI(false, [&] { completed = true; });
    settle();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(fake.openedDialogs().empty());

    ASSERT_TRUE(accounts::FacebookTokenCache("FacebookTokenDefault")
                    .save({"cached-token", 0, {"read_stream"}, accounts::FacebookLoginType::WebView, 0}));
    // The session used above dates from before the token was saved. Dropping it makes the next
    // call start with a fresh one that finds the token.
    accounts::FacebookSession::setActiveSession(nullptr);
    facebook->authorizeWithAllowLoginUI(false, [&] { completed = true; });
    ASSERT_TRUE(waitUntil([&] { return completed; }));
    EXPECT_EQ(facebook->session()->accessToken(), "cached-token");
    settle();
    EXPECT_TRUE(fake.openedDialogs().empty()) << "no dialog, not even for the publishing rights";
}

TEST_F(KRFacebookTest, ACachedTokenFacebookRefusesIsForgottenAndOnlyALoginInterfaceAsksAgain) {
    // The refusal sits on the "me" request and not on the login, so the cached token first opens a
    // session and is turned down only when it is used.
    fake.server.route("/me", [](const testing_support::TestHttpServer::Request&) {
        return testing_support::TestHttpServer::Reply{
            .status = 400,
            .body =
                R"({"error":{"message":"The session has been invalidated","type":"OAuthException","code":190}})",
            .contentType = "application/json"};
    });
    ASSERT_TRUE(accounts::FacebookTokenCache("FacebookTokenDefault")
                    .save({"revoked-token", 0, {"read_stream"}, accounts::FacebookLoginType::WebView, 0}));
    struct Profile : social::KRFacebookDelegate {
        void facebookAboutMeFailed() override { failed = true; }
        bool failed = false;
    };
    // A facade asking for no publishing rights: the cached token opens and "me" goes out.
    auto plain = std::make_shared<KRFacebook>(fake.presenter());
    auto profile = std::make_shared<Profile>();
    plain->loadAboutMeWithDelegate(profile);
    ASSERT_TRUE(waitUntil([&] { return profile->failed; }));
    // One refused request undoes both the open session and the cached token; a token left in the
    // cache would open the next session only to be refused again.
    EXPECT_FALSE(plain->isAuthorized());
    EXPECT_FALSE(accounts::FacebookTokenCache("FacebookTokenDefault").load());
    EXPECT_TRUE(fake.alerts.empty()) << "the refusal is the request's failure, not a failed login";

    bool completed = false;
    // The same call is made twice with only the flag changed: false ends quietly because the token
    // is gone, true leads to the dialog.
    plain->authorizeWithAllowLoginUI(false, [&] { completed = true; });
    settle();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(fake.openedDialogs().empty());
    plain->authorizeWithAllowLoginUI(true, [&] { completed = true; });
    ASSERT_TRUE(waitUntil([&] { return fake.openedDialogs().size() == 1; }));
}

TEST_F(KRFacebookTest, AnExpiredCachedTokenNeverOpensTheDialog) {
    // The second field marks this token as expired: 1000 is a time long past, while the 0 in the
    // other tests leaves the token usable.
    ASSERT_TRUE(accounts::FacebookTokenCache("FacebookTokenDefault")
                    .save({"old-token", 1000, {"read_stream"}, accounts::FacebookLoginType::WebView, 0}));
    bool completed = false;
    facebook->authorizeWithAllowLoginUI(false, [&] { completed = true; });
    settle();
    EXPECT_FALSE(completed);
    EXPECT_FALSE(facebook->isAuthorized());
    EXPECT_TRUE(fake.openedDialogs().empty());
}

TEST_F(KRFacebookTest, RemovingTheCookiesForgetsOnlyTheFacebookSite) {
    fake.server.route("/cookie", [](const testing_support::TestHttpServer::Request&) {
        return testing_support::TestHttpServer::Reply{.body = "ok",
                                                      .headers = {{"Set-Cookie", "c_user=1; Path=/"}}};
    });
    ASSERT_TRUE(net::HttpClient::send(net::HttpRequest::get(fake.server.url("/cookie"))));
    // The same server and port under another host name. Both cookies are called c_user, so only
    // their domain can tell the Facebook one from the other.
    std::string other = "http://localhost:" + std::to_string(fake.server.port()) + "/cookie";
    ASSERT_TRUE(net::HttpClient::send(net::HttpRequest::get(other)));
    // Guards the check below: unless both cookies were stored, finding one left would not show
    // that one was removed.
    ASSERT_EQ(net::CookieJar::shared().cookies().size(), 2u);
    facebook->removeFacebookCookies();
    auto kept = net::CookieJar::shared().cookies();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].domain, "localhost");
}

} // namespace
