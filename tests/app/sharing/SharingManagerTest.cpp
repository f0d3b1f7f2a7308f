/*
 * Shares one recorded night through Facebook, Twitter and mail and checks what the recording
 * objects and a local HTTP server received. press() enters where the share buttons do: for a post,
 * the chart picture is written to a file and uploaded, the links are read from the reply, and a
 * randomly drawn text is filled with the night's times and a link. Mail attaches the picture
 * instead and uploads nothing. show() must come before press(), as it creates the night, the
 * screen and the window. The manager is one shared instance, so SetUp wires it and TearDown
 * releases it.
 */
#include "app/sharing/SharingManager.h"

#include "app/AppClasses.h"
#include "app/seams/CallLog.h"
#include "app/seams/RecordingStandIns.h"
#include "app/statistics/StatisticsViewController.h"
#include "app/utils/NWUtils.h"
#include "core/additions/ValueFormat.h"
#include "core/localization/Localization.h"
#include "core/settings/DataSource.h"
#include "history/chart/ChartViewController.h"
#include "history/graph/GLGraphView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/mail/RecordingMailComposer.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/history/NightFolders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using orvelle::SharingManager;
using testing_support::TestHttpServer;
using testing_support::utcDate;

// Sent as the tag of the pressed button. These count from 1, while the types given to
// showLargeFileAlert count from 0, so the two must not be mixed.
enum Tag { FacebookButton = 1, TwitterButton = 2, MailButton = 3 };

// Takes expected texts from the same tables as the application, so a change of wording does not
// break the tests.
std::string text(std::string_view key) {
    return orvelle::Localization::Instance().localizationForKey(key);
}

std::string format(std::string_view key, const foundation::Array& arguments) {
    return orvelle::ValueFormat::format(text(key), arguments);
}

// The alerts on screen, taken away one after another: title and message.
std::vector<std::pair<std::string, std::string>> takeAlerts() {
    std::vector<std::pair<std::string, std::string>> alerts;
    // Each alert must be dismissed before asking again, otherwise the loop would find the same one
    // without end.
    while (ui::AlertView* alert = ui::AlertView::visibleAlert()) {
        alerts.emplace_back(alert->title(), alert->message());
        alert->dismiss(0, false);
    }
    return alerts;
}

// The statistics tab in a headless landscape window with one night (23:00 to 06:25 UTC on
// 10 March 2026), the sharing manager wired to stand-ins and a recording composer, and a
// sharing server on loopback.
class SharingManagerTest : public ::testing::Test {
protected:
    SharingManagerTest() : zone("UTC") {
        // The body runs after the members are built, so the server can already give its address.
        // The fixed locale and the UTC zone keep clock texts such as 11:00 pm the same on
        // different machines.
        environment.set("LC_ALL", "en_US.UTF-8")
            .set("ORVELLE_CONFIG_SharingServerURL", server.url(""))
            .set("ORVELLE_CONFIG_SharingSalt", "0123456789abcdefghij");
    }

    void SetUp() override {
        orvelle::registerApplicationClasses();
        foundation::UserDefaults::resetStandardForTesting();
        orvelle::DataSource::data().replace({});
        // Forces the answer, so that the result does not depend on the machine's own network.
        net::Reachability::force(true);
        manager().setFacebook(facebook);
        manager().setTwitter(twitter);
        manager().setMailComposer(composer);
        // A fixed seed makes the drawn texts repeatable from run to run.
        manager().setRandomSeed(7);
        // The usual reply carries both links; Facebook posts use the full one and Twitter the
        // bitly one.
        answer("<r><full>http://share.test/long/1</full><bitly>http://b.test/1</bitly></r>");
    }
    void TearDown() override {
        takeAlerts();
        // The manager outlives the test, so it must not carry this test's recording objects into
        // the next one.
        manager().setFacebook(nullptr);
        manager().setTwitter(nullptr);
        manager().setMailComposer(nullptr);
        manager().setDelegate({});
        // Ends the forced answer, whether it was true or false.
        net::Reachability::force(std::nullopt);
        // Undoes a scale of 2 set by show(), which would double the picture sizes in later tests.
        ui::Screen::main().setScale(1);
    }

    static SharingManager& manager() { return SharingManager::instance(); }
    // Sets the reply for the uploads that follow. The text is captured by value, because the
    // handler runs when a request arrives, long after the parameter is gone.
    void answer(std::string body, int status = 200) {
        server.route("/index.php", [body, status](const TestHttpServer::Request&) {
            return TestHttpServer::Reply{.status = status, .body = body};
        });
    }
    void show(double scale = 1) {
        // The screen and the window get the same scale, and it is set before anything is drawn.
        ui::Screen::main().setScale(scale);
        window = std::make_unique<ui::Window>(ui::Size{1024, 768}, scale);
        driver = std::make_unique<ui::HeadlessDriver>(*window);
        std::filesystem::path stat = foundation::Sandbox::documentsPath() / "stat";
        // The folder name gives the start, 23:00, and the length of 7 hours 25 minutes is 26,700
        // seconds, so the night ends at 6:25. It is written before the statistics manager is
        // created on the same folder.
        nights_testing::writeNightFolder(
            stat, nights_testing::NightFolder{
                      .name = nights_testing::folderName(
                          foundation::Clock::unixTime(utcDate(2026, 3, 10, 23, 0).absoluteTime)),
                      .stats = nights_testing::StoredStats{.cycles = 4,
                                                           .lengthSeconds = 7 * 3600 + 25 * 60,
                                                           .cycleMinutes = std::vector<std::int32_t>(4, 90)},
                      .logMask = 0x0E,
                      .logValues = std::vector<double>(600, 0.5)});
        nights = std::make_unique<orvelle::StatisticsManager>(stat);
        statistics = std::make_shared<orvelle::StatisticsViewController>(nights.get());
        statistics->view();
        // The simulated clock stands at 1 June, a month without nights, so the screen has to be
        // moved to March to show the stored one.
        statistics->setCurrentMonthYear(utcDate(2026, 3, 10));
        window->setRootViewController(std::make_shared<ui::NavigationController>(statistics));
        window->layoutIfNeeded();
        driver->finishAnimations();
        // Draws one frame by hand, so that the graph has been rendered before a test shares the
        // chart.
        statistics->chartViewController()->glView()->drawFrame(0);
    }
    // A bare button carrying just the tag is enough, as the handler is called directly. It exists
    // for this call alone.
    void press(Tag tag) {
        ui::Button button;
        button.setTag(tag);
        statistics->onShareButton(button);
        driver->finishAnimations();
    }
    std::filesystem::path chartFile() const { return foundation::Sandbox::cachesPath() / "chart.jpg"; }
    // Whether message is one of the keys' texts filled with the arguments.
    static bool isOneOf(const std::string& message, const std::vector<std::string>& keys,
                        const foundation::Array& arguments) {
        // The text is drawn at random, so any of the listed ones will do, but it must match in
        // full with the arguments filled in.
        for (const std::string& key : keys)
            if (message == format(key, arguments))
                return true;
        return false;
    }
    // Numbers the keys from 1: a count of 4 with MailMessage gives MailMessage1 to MailMessage4.
    static std::vector<std::string> keys(const std::string& prefix, int count) {
        std::vector<std::string> result;
        for (int i = 1; i <= count; ++i)
            result.push_back(prefix + std::to_string(i));
        return result;
    }

    testing_support::TemporaryHome home;
    TestHttpServer server;
    testing_support::ScopedEnvironment environment;
    testing_support::ScopedTimeZone zone;
    // Starts months after the night, so the night lies in the past.
    testing_support::SimulatedTime time{utcDate(2026, 6, 1).absoluteTime};
    // Shared by both recording services, which are built from it and therefore declared after it.
    std::shared_ptr<orvelle::CallLog> log = std::make_shared<orvelle::CallLog>();
    std::shared_ptr<orvelle::StandInFacebook> facebook = std::make_shared<orvelle::StandInFacebook>(log);
    std::shared_ptr<orvelle::StandInTwitter> twitter = std::make_shared<orvelle::StandInTwitter>(log);
    std::shared_ptr<mail::RecordingMailComposer> composer = std::make_shared<mail::RecordingMailComposer>();
    std::unique_ptr<ui::Window> window;
    // Works on the window, so it is declared after it and destroyed before it.
    std::unique_ptr<ui::HeadlessDriver> driver;
    std::unique_ptr<orvelle::StatisticsManager> nights;
    std::shared_ptr<orvelle::StatisticsViewController> statistics;
};

TEST_F(SharingManagerTest, FacebookGetsTheLongLinkAfterTheUploadOfTheChartPicture) {
    show();
    press(FacebookButton);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto* upload = requests[0].part("upload");
    ASSERT_NE(upload, nullptr);
    std::ifstream file(chartFile(), std::ios::binary);
    std::string stored(std::istreambuf_iterator<char>(file), {});
    // Compares inside EXPECT_TRUE, so that a failure prints the two sizes and not the raw picture
    // bytes.
    EXPECT_TRUE(upload->content == stored)
        << upload->content.size() << " bytes sent, " << stored.size() << " stored";
    auto picture = ui::Image::fromFile(chartFile());
    ASSERT_TRUE(picture);
    // The width at scale 1; the mail test at scale 2 expects twice that, 1496.
    EXPECT_EQ((*picture)->pixelWidth(), 748);

    ASSERT_EQ(facebook->posts.size(), 1u);
    const auto& post = facebook->posts[0];
    EXPECT_TRUE(isOneOf(post.message, keys("FacebookMessage", 5),
                        {"11:00 pm", "6:25 am", "http://share.test/long/1"}))
        << post.message;
    EXPECT_EQ(post.name, "");
    EXPECT_EQ(post.description, "");
    EXPECT_EQ(post.parentController.lock(), statistics);
    // The manager is also the Twitter delegate, and each interface may have its own address within
    // the object. The cast picks the one to compare with.
    EXPECT_EQ(post.delegate.lock().get(), static_cast<orvelle::KRFacebookDelegate*>(&manager()));
    EXPECT_FALSE(post.shouldCreatePopover);
    EXPECT_FALSE(post.showPostDialog);
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(SharingManagerTest, TwitterGetsTheShortLinkWithTheNightsClockTimes) {
    // Changes the expected times from 11:00 pm and 6:25 am to 23:00 and 6:25, the hour without a
    // leading zero.
    orvelle::DataSource::data().setObject("Clocks24hMode", foundation::Value(true));
    show();
    press(TwitterButton);

    ASSERT_EQ(twitter->updates.size(), 1u);
    const auto& update = twitter->updates[0];
    EXPECT_TRUE(isOneOf(update.message, keys("TwitterMessage", 5), {"23:00", "6:25", "http://b.test/1"}))
        << update.message;
    EXPECT_EQ(update.parentController.lock(), statistics);
    EXPECT_EQ(update.delegate.lock().get(), static_cast<orvelle::KRTwitterDelegate*>(&manager()));
    EXPECT_FALSE(update.shouldCreatePopover);
    EXPECT_TRUE(ui::isLandscape(update.forceDeviceOrientation));
}

TEST_F(SharingManagerTest, AMissingLinkLeavesNothingInItsPlaceAndIsNeverTakenFromAnEarlierUpload) {
    show();
    press(FacebookButton);
    // Now the reply lacks the full link. The Facebook post must leave its place empty instead of
    // repeating long/1, while the Twitter update gets the new short link.
    answer("<r><bitly>http://b.test/2</bitly></r>");
    press(FacebookButton);
    press(TwitterButton);
    // The reverse case: the short link is missing, so b.test/2 from the upload before must not
    // come back.
    answer("<r><full>http://share.test/long/3</full></r>");
    press(TwitterButton);
    // The request succeeds but the body cannot be read as XML, which has to count as a reply
    // without links.
    answer("not xml", 200);
    press(FacebookButton);

    ASSERT_EQ(facebook->posts.size(), 3u);
    EXPECT_NE(facebook->posts[0].message.find("http://share.test/long/1"), std::string::npos);
    // These are the posts after the second and the last reply; the first one had its link.
    for (const auto& post : {facebook->posts[1], facebook->posts[2]}) {
        EXPECT_TRUE(isOneOf(post.message, keys("FacebookMessage", 5), {"11:00 pm", "6:25 am", ""}))
            << post.message;
        EXPECT_EQ(post.message.find("(null)"), std::string::npos);
    }
    ASSERT_EQ(twitter->updates.size(), 2u);
    EXPECT_NE(twitter->updates[0].message.find("http://b.test/2"), std::string::npos);
    EXPECT_TRUE(isOneOf(twitter->updates[1].message, keys("TwitterMessage", 5), {"11:00 pm", "6:25 am", ""}));
    // The last reply gave nothing, so even long/3 from the upload before it must have been
    // dropped.
    EXPECT_FALSE(manager().fullLink());
    EXPECT_FALSE(manager().shortLink());
}

TEST_F(SharingManagerTest, WithoutNetworkThePostsStopAtTheAlertWhileMailStillGoes) {
    show();
    net::Reachability::force(false);
    press(FacebookButton);
    // Taken after each press, so that an alert can be matched to the service that raised it.
    auto facebookAlerts = takeAlerts();
    press(TwitterButton);
    auto twitterAlerts = takeAlerts();
    // Mail needs no upload, so it adds nothing to the two requests counted below.
    press(MailButton);

    std::pair<std::string, std::string> noNetwork{text("_Loc_NoNetworkAlertCaption"),
                                                  text("_Loc_NoNetworkAlertMessage")};
    EXPECT_EQ(facebookAlerts, (std::vector{noNetwork}));
    EXPECT_EQ(twitterAlerts, (std::vector{noNetwork}));
    EXPECT_TRUE(facebook->posts.empty());
    EXPECT_TRUE(twitter->updates.empty());
    // The picture is written and uploaded before the network is asked about.
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(chartFile()));
    EXPECT_EQ(composer->sent.size(), 1u);
}

TEST_F(SharingManagerTest, MailCarriesTheNightAndTheChartPictureAndTheComposerIsDismissed) {
    // Scale 2 doubles the picture: 748 points become the 1496 pixels expected below, and 383
    // become 766.
    show(2);
    press(MailButton);

    ASSERT_EQ(composer->sent.size(), 1u);
    const mail::MailMessage& message = composer->sent[0].message;
    EXPECT_EQ(message.subject, text("MailMessage_Subject"));
    EXPECT_TRUE(isOneOf(message.body, keys("MailMessage", 4), {"11:00 pm", "6:25 am"})) << message.body;
    ASSERT_EQ(message.attachments.size(), 1u);
    EXPECT_EQ(message.attachments[0].name, "chart_image");
    EXPECT_EQ(message.attachments[0].type, "image/jpeg");
    auto picture = ui::Image::fromData(message.attachments[0].bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ((*picture)->pixelWidth(), 1496);
    EXPECT_EQ((*picture)->pixelHeight(), 766);
    // Nothing may stay presented over the statistics once the mail has been sent.
    EXPECT_EQ(statistics->presentedViewController(), nullptr);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SharingManagerTest, WithoutMailTheFixedAlertShowsAndNothingIsComposed) {
    // Read when the button is pressed, so it has to be set before that.
    composer->canSend = false;
    show();
    press(MailButton);
    EXPECT_EQ(takeAlerts(),
              (std::vector<std::pair<std::string, std::string>>{{"Mail", "Please configure mail"}}));
    EXPECT_TRUE(composer->sent.empty());
}

TEST_F(SharingManagerTest, AClipIsAttachedUnlessMissingOrTooLarge) {
    show();
    // The manager is called directly in this test and not through the share button, so its
    // delegate is set by hand.
    manager().setDelegate(statistics);
    std::filesystem::path folder = home.path() / "clips";
    std::filesystem::create_directories(folder);
    // Writes a file of exactly the given size and returns its path; the calls run while the list
    // of cases is built.
    auto clip = [&](const std::string& name, std::size_t size) {
        std::ofstream(folder / name, std::ios::binary) << std::string(size, 'n');
        return folder / name;
    };
    struct Case {
        std::filesystem::path clip;
        // Serves as the number of mails too, because a clip that is not attached means that
        // nothing is composed.
        std::size_t attached;
        std::vector<std::pair<std::string, std::string>> alerts;
    };
    // The limit itself is already too large: a clip of largeFileSize bytes is refused with an
    // alert, and one byte less is attached. A missing file is dropped without an alert.
    const std::vector<Case> cases{
        {folder / "missing.wav", 0, {}},
        {clip("large.wav", SharingManager::largeFileSize),
         0,
         {{text("EmailTitle"), text("SharingMessageLargeFile")}}},
        {clip("small.wav", SharingManager::largeFileSize - 1), 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip.filename().string());
        // Starts each case at zero, so the count belongs to this clip alone.
        composer->sent.clear();
        manager().shareOnEmailWithSubject("subject", "body", nullptr, c.clip);
        driver->finishAnimations();
        EXPECT_EQ(takeAlerts(), c.alerts);
        ASSERT_EQ(composer->sent.size(), c.attached);
        if (c.attached) {
            const auto& attachment = composer->sent[0].message.attachments.at(0);
            EXPECT_EQ(attachment.name, "noise");
            EXPECT_EQ(attachment.type, "audio/wav");
            EXPECT_EQ(attachment.bytes.size(), SharingManager::largeFileSize - 1);
        }
    }
    // The list is not cleared here, so the one mail expected is still that of small.wav.
    manager().shareOnEmailWithSubject("subject", "body", nullptr, std::nullopt);
    driver->finishAnimations();
    EXPECT_EQ(composer->sent.size(), 1u) << "without a picture or a clip nothing is composed";
}

TEST_F(SharingManagerTest, MessagesAreDrawnFromEachTypesListAndKindsNameTheirKeys) {
    struct Case {
        int type;
        std::vector<std::string> keys;
    };
    for (const Case& c : {Case{SharingManager::Facebook, keys("FacebookMessage", 5)},
                          Case{SharingManager::Twitter, keys("TwitterMessage", 5)},
                          Case{SharingManager::Mail, keys("MailMessage", 4)}}) {
        SCOPED_TRACE(c.type);
        std::set<std::string> drawn;
        // With 5 texts, the chance that a given one is missed in 200 draws is 0.8 to the power of
        // 200, about 4 in 10 to the 20th, and the fixed seed makes the outcome repeatable.
        for (int i = 0; i < 200; ++i)
            drawn.insert(manager().randomMessageToShareOn(c.type).value());
        std::set<std::string> all;
        for (const std::string& key : c.keys)
            all.insert(text(key));
        // Equal sets mean that no text was left out and none came from another service's list.
        EXPECT_EQ(drawn, all);
    }
    // These lie just outside the valid types 0 to 2 and must give no message rather than a default
    // one.
    for (int type : {-1, 3})
        EXPECT_EQ(manager().randomMessageToShareOn(type), std::nullopt);
    // Keys the tables lack come back as themselves, so the kinds' keys show.
    const std::vector<std::string> prefixes{"Archive_", "TotalSleep_", "TotalREM_", "SleepTimeline_"};
    // Kinds count from 1 and the list from 0, so kind 1 expects Archive_ and kind 4 expects
    // SleepTimeline_.
    for (int kind = 1; kind <= 4; ++kind) {
        std::string message = manager().randomMessageToShareOn(SharingManager::Mail, kind).value();
        EXPECT_TRUE(message.starts_with(prefixes[std::size_t(kind - 1)] + "MailMessage")) << message;
    }
    // The same seed, the same draws.
    manager().setRandomSeed(3);
    // Each draw moves the random sequence on, so the seed is set right before both draws that are
    // compared.
    auto first = manager().randomMessageToShareOn(SharingManager::Facebook);
    manager().setRandomSeed(3);
    EXPECT_EQ(manager().randomMessageToShareOn(SharingManager::Facebook), first);
}

TEST_F(SharingManagerTest, TheLargeFileAlertIsTitledByType) {
    show();
    // The last entry uses a type that stands for no service: the alert still shows its message,
    // but with an empty title.
    for (const auto& [type, title] : std::vector<std::pair<int, std::string>>{
             {0, text("FacebookTitle")}, {1, text("TwitterTitle")}, {2, text("EmailTitle")}, {5, ""}}) {
        manager().showLargeFileAlert(type);
        EXPECT_EQ(takeAlerts(), (std::vector<std::pair<std::string, std::string>>{
                                    {title, text("SharingMessageLargeFile")}}));
    }
    // Pins one title to its literal text. A missing entry would return its key on both sides above
    // and go unnoticed.
    EXPECT_EQ(text("FacebookTitle"), "Facebook");
    // Ties the manager's md5 to the platform digest in lower-case hexadecimal, so a change of
    // letter case fails as well.
    EXPECT_EQ(SharingManager::md5("chart.jpg"), foundation::Digest::md5HexLower("chart.jpg"));
}

} // namespace
