/*
 * Checks the prompt that offers a Facebook login or a skip, and the layout of its login button.
 * The fixture joins a fake server, a facade whose alerts go to that server, and a recorder set as
 * the prompt's delegate. Tests press the buttons directly, then look at the recorder, the stored
 * defaults, the requests and the analytics hits. Screen bounds, defaults, the session and the
 * analytics queue are shared state, so they are reset around a test or, for the queue, measured
 * from a mark.
 */
#include "social/screens/RegisterViewController.h"

#include "core/analytics/AnalyticsClient.h"
#include "core/analytics/KREventsLogger.h"
#include "platform/accounts/AccountStore.h"
#include "platform/accounts/FacebookSession.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "social/facebook/NorvaneFacebook.h"
#include "social/screens/KRFacebookButton.h"
#include "social/screens/KRModalControllerDelegate.h"

#include "tests/social/SocialTestServer.h"

#include <gtest/gtest.h>

using foundation::Dictionary;
using foundation::RunLoop;
using foundation::UserDefaults;
using social::KRFacebookButton;
using social::RegisterViewController;
using social_testing::SocialTestServer;

namespace {

class DismissRecorder : public social::KRModalControllerDelegate {
public:
    void willDismissModalController(ui::ViewController& controller) override {
        dismissed.push_back(&controller);
    }
    // Holds plain pointers that are compared for identity and give no ownership, so a test keeps
    // the screen alive itself.
    std::vector<ui::ViewController*> dismissed;
};

class RegisterViewControllerTest : public testing::Test {
protected:
    RegisterViewControllerTest() {
        orvelle::KREventsLogger::logger().startGAN("prompt-test", 0);
        // The client is shared, so hits queued earlier may still be there. Taking the mark after
        // startGAN also leaves out whatever starting the logger queued.
        mark = orvelle::AnalyticsClient::shared().queuedHits().size();
    }
    // Puts the shared screen back to landscape, since prompt() changes its bounds for whatever
    // runs next.
    ~RegisterViewControllerTest() override { ui::Screen::main().setBounds({0, 0, 1024, 768}); }

    std::shared_ptr<RegisterViewController> prompt(ui::Size size) {
        // The bounds are set before the controller is built, so that it meets the wanted size from
        // the start.
        ui::Screen::main().setBounds({{0, 0}, size});
        auto made = std::make_shared<RegisterViewController>(facebook);
        made->setDelegate(&recorder);
        return made;
    }
    // The analytics hits since the test began: page names and event actions.
    std::vector<std::string> hits() const {
        // Page and action are joined into one string per hit, which lets a test compare page views
        // and events in a single ordered list.
        std::vector<std::string> result;
        auto all = orvelle::AnalyticsClient::shared().queuedHits();
        for (std::size_t i = mark; i < all.size(); ++i)
            result.push_back(all[i]["page"].stringValue() + all[i]["action"].stringValue());
        return result;
    }

    SocialTestServer fake;
    // Declared after fake because its initializer calls fake.presenter(); it is also destroyed
    // before fake, which the presenter points into.
    std::shared_ptr<social::NorvaneFacebook> facebook =
        std::make_shared<social::NorvaneFacebook>(fake.presenter());
    DismissRecorder recorder;
    std::size_t mark = 0;
};

TEST_F(RegisterViewControllerTest, ThePanelIsCentredInTheView) {
    struct Case {
        ui::Size size;
        ui::Point panel;
    };
    // The origin is half the space left around a 590 by 200 panel: (768 - 590) / 2 = 89 and (1024
    // - 200) / 2 = 412. The width 1023 leaves 433, whose half of 216.5 must come out as 216, so
    // the fraction is dropped.
    for (const Case& c :
         {Case{{768, 1024}, {89, 412}}, Case{{1024, 768}, {217, 284}}, Case{{1023, 768}, {216, 284}}}) {
        auto screen = prompt(c.size);
        screen->view();
        ASSERT_NE(screen->controlView(), nullptr);
        EXPECT_EQ(screen->controlView()->frame(), ui::Rect(c.panel, {590, 200})) << c.size.width;
    }
    auto screen = prompt({768, 1024});
    screen->view();
    ui::Rect button = screen->facebookButton()->frame();
    // The button's width is cut to a whole number and the halving is integer division, then one
    // point is added. A width of 301 would give 289 / 2 = 144, so x = 145.
    EXPECT_EQ(button.x(), double((590 - long(button.width())) / 2 + 1));
    EXPECT_EQ(button.y(), 36);
    ui::Rect skip = screen->skipButton()->frame();
    EXPECT_EQ(skip.y(), 160);
    EXPECT_EQ(skip.height(), 30);
    // Equal margins on both sides mean twice x plus the width fills the panel's 590. This form
    // holds without knowing how wide the title makes the button.
    EXPECT_DOUBLE_EQ(skip.x() * 2 + skip.width(), 590);
    EXPECT_EQ(screen->skipButton()->title(), "Skip");
    EXPECT_EQ(screen->backgroundImageView()->image(), ui::Image::named("register_back_portrait.jpg"));
}

TEST_F(RegisterViewControllerTest, SkipDismissesWithoutTouchingTheDefaultsOrTheSession) {
    UserDefaults::standard().setObject("facebook_userinfo", Dictionary{{"first_name", "Old"}});
    auto session = accounts::FacebookSession::activeSession();
    auto screen = prompt({1024, 768});
    ui::Window window({1024, 768}, 1);
    // Being the window's root is what makes the prompt appear, so the hits below begin with its
    // page view. The login test only calls view(), and its first hit is the click.
    window.setRootViewController(screen);
    screen->skipButton()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(recorder.dismissed, std::vector<ui::ViewController*>{screen.get()});
    EXPECT_EQ(UserDefaults::standard().objectForKey("facebook_userinfo")["first_name"].stringValue(), "Old");
    // The same session before and after, together with an empty request list, shows that skipping
    // starts no login.
    EXPECT_EQ(accounts::FacebookSession::activeSession(), session);
    EXPECT_TRUE(fake.server.requests().empty());
    EXPECT_EQ(hits(), (std::vector<std::string>{"/RegisterViewController/viewAppear", "FacebookLoginView",
                                                "SKIP_FACEBOOK_LOGIN_CLICKED"}));
}

TEST_F(RegisterViewControllerTest, ALoginStoresTheNewProfileAndDismisses) {
    // The account carries the fake's token and is saved before the click, so the login can go
    // through the device account.
    ASSERT_TRUE(accounts::AccountStore::shared().saveAccount({accounts::AccountType::Facebook,
                                                              "ada",
                                                              SocialTestServer::token,
                                                              "",
                                                              {"read_stream", "publish_actions"}}));
    UserDefaults::standard().setObject("facebook_userinfo", Dictionary{{"first_name", "Bob"}});
    UserDefaults::standard().setObject("Default", "left by an older version");
    auto screen = prompt({1024, 768});
    screen->view();
    screen->facebookButton()->sendActionsForControlEvents(ui::TouchUpInside);
    // Checked before the run loop turns: the click itself removes this entry, without waiting for
    // the profile.
    EXPECT_TRUE(UserDefaults::standard().objectForKey("Default").isNull());
    // The profile arrives through the run loop, so the test waits for the dismissal before it
    // reads the stored name. "Ada" comes from the fake's "/me" reply and must have replaced "Bob".
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder.dismissed.empty(); }, 30));
    EXPECT_EQ(UserDefaults::standard().objectForKey("facebook_userinfo")["first_name"].stringValue(), "Ada");
    auto logged = hits();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.front(), "FACEBOOK_LOGIN_CLICKED");
}

TEST_F(RegisterViewControllerTest, AFailedProfileOrAnotherValueLeavesThePromptUp) {
    auto screen = prompt({1024, 768});
    screen->view();
    // A string instead of a dictionary must be ignored: nothing is stored and the prompt is not
    // dismissed. The failure callback that follows must have the same outcome.
    screen->aboutMeDidLoad(foundation::Value("not a profile"));
    screen->facebookAboutMeFailed();
    EXPECT_TRUE(recorder.dismissed.empty());
    EXPECT_TRUE(UserDefaults::standard().objectForKey("facebook_userinfo").isNull());
}

TEST(KRFacebookButtonTest, TitleAndLogoStayCentredAsOneGroup) {
    // The group is 100 + 10 + 30 = 140 wide, so it starts at (300 - 140) / 2 = 80 and the logo at
    // 80 + 100 + 10 = 190. The label's y is (60 - 26) / 2 = 17, and its width of 100.4 becomes
    // 100.
    auto layout = KRFacebookButton::layoutFor({300, 60}, 100.4, {30, 30});
    EXPECT_EQ(layout.label, ui::Rect(80, 17, 100, 26));
    EXPECT_EQ(layout.logo, ui::Rect(190, 13, 30, 30));
    // An empty button is not clamped: the label's y is (0 - 26) / 2 = -13.
    auto bare = KRFacebookButton::layoutFor({0, 0}, 100, {0, 0});
    EXPECT_EQ(bare.label.y(), -13);
}

TEST(KRFacebookButtonTest, TheButtonIsItsPictureWithTheTitleAndLogoOverIt) {
    for (auto idiom : {KRFacebookButton::Idiom::Pad, KRFacebookButton::Idiom::Phone}) {
        auto button = KRFacebookButton::button(idiom);
        bool pad = idiom == KRFacebookButton::Idiom::Pad;
        auto picture = ui::Image::named(pad ? "fb_button_ipad.png" : "fb_button.png");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(button->frame().size, picture->size());
        // The lookups below count back from the end; with fewer than two subviews, size() - 2
        // would wrap round, so the test stops here.
        ASSERT_EQ(button->subviews().size() >= 2, true);
        // The title is expected second to last and the logo last. A subview of another type makes
        // the cast null, which the assertion after the casts catches.
        auto* label = dynamic_cast<ui::Label*>(button->subviews()[button->subviews().size() - 2].get());
        auto* logo = dynamic_cast<ui::ImageView*>(button->subviews().back().get());
        ASSERT_TRUE(label && logo);
        EXPECT_EQ(label->text(), "Log in with Facebook");
        EXPECT_EQ(label->font().pointSize(), pad ? 16 : 18);
        EXPECT_EQ(logo->image(), ui::Image::named(pad ? "fb_logo_ipad.png" : "fb_logo.png"));
        EXPECT_EQ(logo->frame().x(), label->frame().maxX() + 10);
    }
}

} // namespace
