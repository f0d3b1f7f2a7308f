/*
 * Checks what the facade posts to the feed and to the timeline script, how story texts are built
 * and how replies become alerts or delegate calls. Requests go to the local fake server, and tests
 * wait by running the main run loop. The settings store, reachability and the active session are
 * static, so the fixture resets the first two around its tests and the sign-in sets up the third.
 * Field building, query writing and reply parsing are also called directly, without a server. The
 * last test follows a post through a compose screen, from the dialog to the edited text that is
 * sent.
 */
#include "social/facebook/FacebookTimelineRequest.h"
#include "social/facebook/KRFacebookDelegate.h"
#include "social/facebook/NorvaneFacebook.h"

#include "social/compose/KRActivePopoverOwner.h"
#include "social/compose/KRFBPublishController_iPad.h"

#include "core/config/BuildSettings.h"
#include "core/settings/DataSource.h"
#include "core/settings/SettingsData.h"
#include "platform/accounts/FacebookSession.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "social/tabbar/KRNavigationController.h"

#include "tests/social/SocialTestServer.h"

#include <gtest/gtest.h>

using foundation::Dictionary;
using foundation::PercentEncoding;
using foundation::RunLoop;
using social::FacebookTimelineRequest;
using social::NorvaneFacebook;
using social::SocialAlert;
using social_testing::SocialTestServer;

namespace {

// Records what the facade told it.
class RecordingDelegate : public social::KRFacebookDelegate {
public:
    void aboutMeDidLoad(const foundation::Value& profile) override {
        calls.push_back("aboutMeDidLoad " + profile["first_name"].stringValue());
    }
    void facebookAboutMeFailed() override { calls.push_back("facebookAboutMeFailed"); }
    void postToTimelineFailedWithError(const foundation::Error& error) override {
        calls.push_back("postToTimelineFailedWithError " + error.message());
    }
    void postToTimelineSucceded() override { calls.push_back("postToTimelineSucceded"); }
    std::vector<std::string> calls;
};

// The value of a query's field, unescaped once.
std::string queryField(const std::string& query, const std::string& name) {
    std::size_t start = ("&" + query).find("&" + name + "=");
    if (start == std::string::npos)
        return "<absent>";
    std::string value = query.substr(start + name.size() + 1);
    // Decoding once is deliberate: a value escaped twice comes back still escaped once, which the
    // timeline test relies on. For the last field find() gives npos and the rest of the query is
    // taken.
    return PercentEncoding::decode(value.substr(0, value.find('&'))).value_or("<bad>");
}

// A facade whose feed posts asked with a dialog go through a compose screen, and the screen it made.
class ComposingFacebook : public NorvaneFacebook {
public:
    using NorvaneFacebook::NorvaneFacebook;
    // The facade calls this when a post needs a screen. The test keeps a reference to reach the
    // text view and buttons, and a null one shows that no screen was asked for.
    std::shared_ptr<social::KRFBPublishController> publishController() const override {
        made = std::make_shared<social::KRFBPublishController_iPad>();
        return made;
    }
    // Mutable because the overridden method is const.
    mutable std::shared_ptr<social::KRFBPublishController> made;
};

// The screen a post is asked from: told to dismiss the compose screen, keeping its popover.
class AskingScreen : public ui::ViewController,
                     public social::KRFacebookDelegate,
                     public social::KRActivePopoverOwner {
public:
    AskingScreen() : ui::ViewController("AskingScreen") {}
    // Only records the request. The compose screen stays up after it, so a test can go on using
    // the screen and must dismiss it itself.
    void shouldDismissFacebookController() override { calls.push_back("shouldDismiss"); }
    void setActivePopoverController(std::shared_ptr<ui::PopoverController> shown) override {
        popover = shown;
    }
    std::vector<std::string> calls;
    std::shared_ptr<ui::PopoverController> popover;
};

class KRFacebookPostsTest : public testing::Test {
protected:
    void SetUp() override {
        // The settings store is static; emptying it keeps an auto-post setting from one test out
        // of the next.
        orvelle::DataSource::data().replace({});
        facebook = std::make_shared<NorvaneFacebook>(fake.presenter());
        net::Reachability::force(true);
    }
    void TearDown() override { net::Reachability::force(std::nullopt); }

    // Signs in through the device's account, granting the permissions.
    void signIn(std::vector<std::string> permissions) { fake.signIn(*facebook, std::move(permissions)); }
    bool waitUntil(const std::function<bool()>& condition) { return RunLoop::main().runUntil(condition, 30); }

    SocialTestServer fake;
    std::shared_ptr<NorvaneFacebook> facebook;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

// An empty name or description is left out of the body, while the type and the store link are sent
// in all the posts checked here.
TEST_F(KRFacebookPostsTest, TheFeedPostCarriesTheStoreLinkAndShowsItsOutcome) {
    signIn({"read_stream", "publish_actions", "publish_stream"});
    facebook->streamPublishWithMessage("Slept 8 hours", "", "", {}, {}, false, false);
    ASSERT_TRUE(waitUntil([&] { return !fake.alerts.empty(); }));
    EXPECT_EQ(fake.alerts.back(),
              (SocialAlert{"Localizable_KRFacebook", "", "PostedSuccessfully", "OkButtonTitle"}));
    auto posts = fake.requestsFor("/feed");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].query, std::string("access_token=") + SocialTestServer::token);
    EXPECT_EQ(posts[0].body,
              "type=link&link=https%3A%2F%2Fstore.example.com%2Fapp%2Fid987&message=Slept%208%20hours");

    // A failure shows the alert while the network can be reached, and nothing otherwise.
    fake.feedStatus = 500;
    facebook->streamPublishWithMessage("again", "Name", "Text", {}, {}, false, false);
    ASSERT_TRUE(waitUntil([&] { return fake.alerts.size() == 2; }));
    EXPECT_EQ(fake.alerts.back(),
              (SocialAlert{"Localizable_KRFacebook", "InternetError", "", "OkButtonTitle"}));
    // Name and description come before the fixed fields and the message last. The body is compared
    // as one text, so a change of order fails here.
    EXPECT_EQ(fake.requestsFor("/feed")[1].body,
              "name=Name&description=Text&type=link&link=https%3A%2F%2Fstore."
              "example.com%2Fapp%2Fid987&message=again");
    net::Reachability::force(false);
    facebook->streamPublishWithMessage("offline", "", "", {}, {}, false, false);
    // The post is still sent while the network counts as unreachable; only the alert is withheld.
    // The third request is therefore the sign to wait for, and the extra run gives a late alert
    // time to show.
    ASSERT_TRUE(waitUntil([&] { return fake.requestsFor("/feed").size() == 3; }));
    RunLoop::main().runFor(0.2);
    EXPECT_EQ(fake.alerts.size(), 2u);
}

TEST_F(KRFacebookPostsTest, TheProfileGoesToTheDelegate) {
    signIn({"read_stream", "publish_actions"});
    facebook->loadAboutMeWithDelegate(delegate);
    ASSERT_TRUE(waitUntil([&] { return !delegate->calls.empty(); }));
    // The fake answers the second profile load with an error, which must reach the delegate as a
    // plain failure call and raise no alert.
    fake.meStatus = 500;
    facebook->loadAboutMeWithDelegate(delegate);
    ASSERT_TRUE(waitUntil([&] { return delegate->calls.size() == 2; }));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"aboutMeDidLoad Ada", "facebookAboutMeFailed"}));
    EXPECT_TRUE(fake.alerts.empty());
}

TEST_F(KRFacebookPostsTest, StoriesNameTheUserMelodyAndDuration) {
    // The duration loses its fraction, 27000.9 becoming 27000. That is 7 * 3600 + 1800, hence 7
    // hrs 30 min. Without a melody the text skips it and there is no music_track field.
    auto wake = NorvaneFacebook::wakeUpFields("7:30 AM", 27000.9, std::nullopt);
    EXPECT_EQ(wake["description"], foundation::Value("woke up at 7:30 AM after sleeping for 7 hrs 30 min."));
    EXPECT_FALSE(wake.contains("music_track"));
    EXPECT_EQ(wake["sleep_time"], foundation::Value(27000));
    EXPECT_EQ(wake["title"], foundation::Value("Awake"));

    // The name is read from the stored user info, so it has to be saved before the fields are
    // built.
    foundation::UserDefaults::standard().setObject("facebook_userinfo", Dictionary{{"first_name", "Ada"}});
    auto bed = NorvaneFacebook::wentToBedFields("23:10", std::string("Rain"));
    EXPECT_EQ(bed["description"], foundation::Value("Ada fell asleep to Rain at 23:10."));
    // The key list is compared in order and shows that, unlike the wake-up story, this one has no
    // sleep_time; the melody appears only in the description.
    EXPECT_EQ(bed.keys(), (std::vector<std::string>{"name", "description", "object", "bundle", "title"}));
    // A stored value of the wrong type counts as no name and must not break the story.
    foundation::UserDefaults::standard().setObject("facebook_userinfo", "not a dictionary");
    EXPECT_EQ(NorvaneFacebook::getUserName(), "");

    // Minutes are padded to two digits and hours are not; left-over seconds are dropped. So 3660
    // gives 1 and 01, and 59 gives 0 and 00.
    for (auto [seconds, text] :
         {std::pair{27000.0, "7 hrs 30 min"}, {3660.0, "1 hrs 01 min"}, {59.0, "0 hrs 00 min"}})
        EXPECT_EQ(NorvaneFacebook::durationText(seconds), text);
}

TEST_F(KRFacebookPostsTest, TheTimelineScriptGetsTheStoryWithTheTokenAndTheMelodyEscapedTwice) {
    signIn({"read_stream", "publish_actions"});
    // The setting has to be on before the story is posted; without it nothing is sent, as the test
    // on auto posting shows.
    orvelle::DataSource::data().setObject("FBAutoPostAvailable", true);
    facebook->postToTimelineWakeUp("7:30", 3660, std::string("Rock & Roll = 100%"));
    ASSERT_TRUE(waitUntil([&] { return !fake.requestsFor("/facebook/norvane/action.php").empty(); }));
    auto request = fake.requestsFor("/facebook/norvane/action.php")[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(queryField(request.query, "description"),
              "woke up to Rock & Roll = 100% at 7:30 after sleeping for 1 hrs 01 min.");
    // After one decoding the melody is still escaped, so it was escaped twice on the way out: "&"
    // became "%26" and then "%2526". The description above comes back readable, so it was escaped
    // once.
    EXPECT_EQ(queryField(request.query, "music_track"), "Rock%20%26%20Roll%20%3D%20100%25");
    EXPECT_EQ(queryField(request.query, "sleep_time"), "3660");
    EXPECT_EQ(queryField(request.query, "access_token"), SocialTestServer::token);
    // The script's address is handed along among the fields under this key and must not end up in
    // the query.
    EXPECT_EQ(queryField(request.query, FacebookTimelineRequest::requestUrlKey), "<absent>");
}

// Two separate obstacles: first the user may publish but auto posting is off, then auto posting is
// on but the session is gone. Neither sends a request, and the second does not open a login dialog
// either.
TEST_F(KRFacebookPostsTest, NothingGoesOutWithoutAutoPostingOrThePublishRight) {
    signIn({"read_stream", "publish_actions"});
    facebook->postToTimelineWentToBed("23:00", std::nullopt);
    orvelle::DataSource::data().setObject("FBAutoPostAvailable", true);
    accounts::FacebookSession::setActiveSession(nullptr);
    // The cached token is cleared as well as the active session, so that neither can supply the
    // publish right.
    accounts::FacebookTokenCache("FacebookTokenDefault").clear();
    facebook->postToTimelineWentToBed("23:00", std::nullopt);
    // There is no event to wait for when nothing should happen, so the loop simply runs for a
    // while before the checks.
    RunLoop::main().runFor(0.5);
    EXPECT_TRUE(fake.requestsFor("/facebook/norvane/action.php").empty());
    EXPECT_TRUE(fake.openedDialogs().empty());
}

TEST_F(KRFacebookPostsTest, TheScriptsReplyReachesTheDelegate) {
    signIn({"read_stream", "publish_actions"});
    for (const char* reply : {R"({"id":"1"})", R"({"id":"1","error":{"code":4}})"}) {
        fake.timelineReply = reply;
        // Called directly, this goes out although the settings store is empty: the auto-post
        // setting does not hold it back.
        facebook->postToTimelineWithRequestURLString(fake.server.url("/facebook/norvane/action.php"),
                                                     Dictionary{{"name", "update"}}, delegate);
        // Taken after the call, so it relies on the reply being delivered while the run loop runs.
        // A callback made inside the call would already be counted and the wait would time out.
        std::size_t count = delegate->calls.size();
        ASSERT_TRUE(waitUntil([&] { return delegate->calls.size() > count; })) << reply;
    }
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"postToTimelineSucceded",
                                                         "postToTimelineFailedWithError {\"code\":4}"}));
}

TEST(FacebookTimelineRequestTest, TheReplyDecidesTheOutcome) {
    using Outcome = FacebookTimelineRequest::Outcome;
    struct Case {
        std::string reply;
        Outcome outcome;
        std::string error;
    };
    // An error outweighs an id when both are there. The error text is the JSON of the error value,
    // so a string keeps its quotes. An empty reply, an array or an object with neither key is
    // silent: no success, but no failure either.
    const Case cases[] = {
        {R"({"id":"1"})", Outcome::Succeeded, ""},
        {R"({"error":"quota"})", Outcome::Failed, "\"quota\""},
        {R"({"id":"1","error":{"code":4}})", Outcome::Failed, R"({"code":4})"},
        {"", Outcome::Silent, ""},
        {R"(["id"])", Outcome::Silent, ""},
        {R"({"other":1})", Outcome::Silent, ""},
    };
    for (const Case& c : cases) {
        auto result = FacebookTimelineRequest::interpretReply(c.reply);
        EXPECT_EQ(result.outcome, c.outcome) << c.reply;
        // Results other than failures carry no error, which is compared as an empty text.
        EXPECT_EQ(result.error ? result.error->message() : "", c.error) << c.reply;
    }
}

// The refusal is reported through the delegate like any other failure, so the caller is not left
// waiting.
TEST_F(KRFacebookPostsTest, TheTokenIsNotSentToAPlainHttpScript) {
    signIn({"read_stream", "publish_actions"});
    facebook->postToTimelineWithRequestURLString("http://store.example.invalid/facebook/norvane/action.php",
                                                 Dictionary{{"name", "update"}}, delegate);
    ASSERT_TRUE(waitUntil([&] { return !delegate->calls.empty(); }));
    EXPECT_TRUE(delegate->calls[0].starts_with("postToTimelineFailedWithError")) << delegate->calls[0];
}

// Fields keep the order in which they were given. A percent sign is escaped too: "%41" becomes
// "%2541", so that decoding gives back "%41" and not "A".
TEST(FacebookTimelineRequestTest, TheQueryEscapesTextsAndWritesNumbersPlainly) {
    Dictionary fields{{"description", "a b&c"},
                      {"sleep_time", 59},
                      {FacebookTimelineRequest::requestUrlKey, "x"},
                      {"music_track", "%41"}};
    EXPECT_EQ(FacebookTimelineRequest::query(fields),
              "description=a%20b%26c&sleep_time=59&music_track=%2541");
    EXPECT_EQ(FacebookTimelineRequest::query({}), "");
}

} // namespace

TEST_F(KRFacebookPostsTest, AComposeScreenShowsThePostAndSendsItAsEdited) {
    // The fixture's own facade stays idle here. This one makes its own compose screen and needs
    // its own sign-in.
    auto composing = std::make_shared<ComposingFacebook>(fake.presenter());
    fake.signIn(*composing, {"read_stream", "publish_actions", "publish_stream"});
    ui::Window window{{1024, 768}, 1};
    auto parent = std::make_shared<AskingScreen>();
    // The screen is put in a window before anything is presented from it.
    window.setRootViewController(parent);

    // Without a dialog asked for the post goes at once.
    composing->streamPublishWithMessage("At once", "", "", parent, {}, false, false);
    ASSERT_TRUE(waitUntil([&] { return fake.requestsFor("/feed").size() == 1; }));
    EXPECT_EQ(composing->made, nullptr);

    // The last flag asks for the dialog and the one before it allows a popover. With false and
    // true the screen arrives in a form sheet, wrapped in a navigation controller.
    composing->streamPublishWithMessage("Slept 8 hours", "Night", "Deep and calm", parent, {}, false, true);
    ASSERT_TRUE(waitUntil([&] { return parent->presentedViewController() != nullptr; }));
    auto* sheet = dynamic_cast<social::KRNavigationController*>(parent->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->modalPresentationStyle(), ui::ViewController::PresentationStyle::FormSheet);
    auto screen = composing->made;
    ASSERT_EQ(sheet->topViewController(), screen.get());
    EXPECT_EQ(screen->textView().text(), "Slept 8 hours");
    EXPECT_EQ(screen->nameLabel().text(), "Night");
    EXPECT_EQ(screen->descriptionLabel().text(), "Deep and calm");

    screen->leftNavigationButtonTapped(); // cancel: the parent is told, nothing is posted
    EXPECT_EQ(parent->calls, std::vector<std::string>{"shouldDismiss"});
    // The screen is still usable because the parent merely noted the cancel. Publishing then sends
    // the text as it stands in the view, 9 hours and not the 8 passed in.
    screen->textView().setText("Slept 9 hours");
    screen->publishButtonTouched();
    EXPECT_EQ(parent->calls, (std::vector<std::string>{"shouldDismiss", "shouldDismiss"}));
    // Two requests in all: the one sent at once and this one. A post sent by the cancel would take
    // index 1 and fail the body check.
    ASSERT_TRUE(waitUntil([&] { return fake.requestsFor("/feed").size() == 2; }));
    EXPECT_EQ(fake.requestsFor("/feed")[1].body,
              "name=Night&description=Deep%20and%20calm&type=link&link=https%3A%2F%"
              "2Fstore.example.com%2Fapp%2Fid987&message=Slept%209%20hours");
    // Takes the sheet down, so that the later check for no presented screen speaks about the
    // popover case alone.
    parent->dismissViewController(false);

    // With a popover allowed it shows in one the parent keeps, without an arrow.
    composing->streamPublishWithMessage("Short", "", "", parent, {}, true, true);
    // The facade hands the popover to the parent through setActivePopoverController(), and that
    // reference is how the test finds it.
    ASSERT_TRUE(waitUntil([&] { return parent->popover != nullptr; }));
    EXPECT_TRUE(parent->popover->isPopoverVisible());
    EXPECT_EQ(parent->popover->popoverContentSize(), ui::Size(320, 420));
    EXPECT_EQ(parent->popover->arrowDirection(), unsigned(ui::PopoverArrowNone));
    EXPECT_EQ(parent->presentedViewController(), nullptr);
    // Closes the popover while the window and the parent still exist; both are locals of this
    // test.
    parent->popover->dismiss(false);
}
