/*
 * Drives the sign-in of the Facebook facade against a fake server and checks who hears of a
 * finished login, and when. A dialog login has two halves: signInWithParentController starts it,
 * and handleOpenURL later hands the dialog's return address to the session, after which the screen
 * is told. The tests run the main loop between the halves, because the dialog and the answer
 * arrive on later turns. A cached token skips the dialog, and the screen is then told inside the
 * call itself.
 */
#include "social/facebook/NorvaneFacebook.h"

#include "platform/accounts/FacebookSession.h"
#include "platform/accounts/FacebookTokenCache.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewController.h"
#include "social/facebook/KRFacebookDelegate.h"

#include "tests/social/SocialTestServer.h"

#include <gtest/gtest.h>

using accounts::FacebookSessionState;
using foundation::RunLoop;
using social::NorvaneFacebook;
using social_testing::SocialTestServer;

namespace {

// A screen that wants to hear of the login.
class ListeningScreen : public ui::ViewController, public social::KRFacebookDelegate {
public:
    ListeningScreen() : ui::ViewController("ListeningScreen") {}
    void facebookDidLogin() override { ++logins; }
    // A count and not a flag, so that a second notice of the same login shows up as 2.
    int logins = 0;
};

class KRFacebookSignInTest : public testing::Test {
protected:
    void SetUp() override {
        facebook = std::make_shared<NorvaneFacebook>(fake.presenter());
        // Every right at once: one dialog.
        fake.granted = {"publish_stream", "read_stream", "user_about_me", "user_likes", "publish_actions"};
    }
    static bool waitUntil(const std::function<bool()>& condition) {
        return RunLoop::main().runUntil(condition, 30);
    }

    // Declared first, so the fixture lets go of the screen and the facade before the fake whose
    // presenter the facade was given is destroyed.
    SocialTestServer fake;
    std::shared_ptr<NorvaneFacebook> facebook;
    std::shared_ptr<ListeningScreen> screen = std::make_shared<ListeningScreen>();
};

TEST_F(KRFacebookSignInTest, TheParentScreenHearsOfTheLoginOnceTheDialogReturns) {
    facebook->signInWithParentController(screen);
    ASSERT_TRUE(waitUntil([&] { return fake.openedDialogs().size() == 1; }));
    // A fresh session asking for every right the application names.
    EXPECT_NE(fake.openedDialogs()[0].find("&scope=publish_stream%2Cread_stream%2Cuser_about_me%2Cuser_likes%"
                                           "2Cpublish_actions&"),
              std::string::npos)
        << fake.openedDialogs()[0];
    EXPECT_EQ(screen->logins, 0);
    // Asserted because an address the session does not take would leave the next wait running for
    // its full 30 seconds.
    ASSERT_TRUE(facebook->session()->handleOpenURL(fake.loginReturn()));
    ASSERT_TRUE(waitUntil([&] { return screen->logins == 1; }));
    EXPECT_TRUE(facebook->isAuthorizedWithPermission(std::string("publish_actions")));
    // The wait above stops at the first notice; the extra turns give a repeated notice or a second
    // dialog time to appear.
    RunLoop::main().runFor(0.3);
    EXPECT_EQ(screen->logins, 1);
    EXPECT_EQ(fake.openedDialogs().size(), 1u);
    EXPECT_TRUE(fake.alerts.empty());
}

TEST_F(KRFacebookSignInTest, ACachedTokenSignsInAtOnceWithoutADialog) {
    ASSERT_TRUE(accounts::FacebookTokenCache("FacebookTokenDefault")
                    .save({"cached-token", 0, fake.granted, accounts::FacebookLoginType::WebView, 0}));
    facebook->signInWithParentController(screen);
    // No loop turn lies between the call and this check, so a count of 1 can only come from inside
    // the call.
    EXPECT_EQ(screen->logins, 1) << "told before the call returns";
    RunLoop::main().runFor(0.3);
    EXPECT_EQ(screen->logins, 1);
    EXPECT_TRUE(fake.openedDialogs().empty());
}

TEST_F(KRFacebookSignInTest, AScreenThatIsNoDelegateStillSignsIn) {
    auto plain = std::make_shared<ui::ViewController>("PlainScreen");
    facebook->signInWithParentController(plain);
    ASSERT_TRUE(waitUntil([&] { return fake.openedDialogs().size() == 1; }));
    ASSERT_TRUE(facebook->session()->handleOpenURL(fake.loginReturn()));
    ASSERT_TRUE(waitUntil([&] { return facebook->session()->isOpen(); }));

    // So does a screen gone before the login ends.
    accounts::FacebookSession::setActiveSession(nullptr);
    // A token left by the first login would open the second session without a dialog, and the
    // count below would stay at 1.
    accounts::FacebookTokenCache("FacebookTokenDefault").clear();
    auto gone = std::make_shared<ListeningScreen>();
    facebook->signInWithParentController(gone);
    ASSERT_TRUE(waitUntil([&] { return fake.openedDialogs().size() == 2; }));
    // Gives up the test's reference while the dialog is still open. There is no screen left to
    // ask, so the session's state has to show that the login ended.
    gone.reset();
    ASSERT_TRUE(facebook->session()->handleOpenURL(fake.loginReturn()));
    EXPECT_TRUE(waitUntil([&] { return facebook->session()->isOpen(); }));
}

TEST_F(KRFacebookSignInTest, SigningUpDoesNothing) {
    // Kept for comparison: the same session object, still in Created, shows that signing up
    // neither replaced nor started it.
    auto before = facebook->session();
    facebook->signUpWithParentController(screen);
    RunLoop::main().runFor(0.3);
    EXPECT_EQ(facebook->session(), before);
    EXPECT_EQ(before->state(), FacebookSessionState::Created);
    EXPECT_TRUE(fake.openedDialogs().empty());
    EXPECT_EQ(screen->logins, 0);
}

} // namespace
