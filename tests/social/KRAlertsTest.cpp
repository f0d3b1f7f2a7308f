/*
 * Plays app launches in a row against the rate alert and the alerts a service can send. A launch
 * counts a run, runs the alert chain and then offers the rate alert; what it leaves behind (the
 * run count, the last version, the rated mark) decides what later launches show. The standard
 * defaults and the shared URL opener are process-wide, so they are replaced before a test and
 * given back after it. The last two tests leave launches aside and look at the second button of a
 * service alert and at how its text is read.
 */
#include "social/alerts/KRAlerts.h"

#include "core/config/BuildSettings.h"
#include "core/runs/KRRunsCounter.h"
#include "platform/device/RecordingUrlOpener.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/HeadlessControls.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Window.h"
#include "social/alerts/KRAlertsInfo.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using orvelle::BuildSettings;
using orvelle::KRRunsCounter;
using social::KRAlerts;
using social::KRAlertsInfo;

namespace {

// Starts with the store address and carries the store id 987654 that the fixture's constructor
// sets, so a change to either setting there has to be made here too.
constexpr const char* reviewPage = "https://store.example.com/WebObjects/MZStore.woa/wa/"
                                   "viewContentsUserReviews?id=987654&pageNumber=0&sortOrdering=1&type="
                                   "Purple+Software&mt=8";

class KRAlertsTest : public testing::Test {
protected:
    // The members are initialized before this body runs, so `opener` and `environment` can already
    // be used in it.
    KRAlertsTest() {
        foundation::UserDefaults::resetStandardForTesting();
        device::UrlOpener::setShared(opener);
        environment.set(BuildSettings::environmentVariable(BuildSettings::storeWebUrlKey),
                        "https://store.example.com");
        environment.set(BuildSettings::environmentVariable(BuildSettings::storeIdKey), "987654");
    }
    ~KRAlertsTest() override {
        // A test that stops early may leave an alert open. It is closed here, while `window` and
        // `driver` still exist, and the loop looks again after the animations until none is
        // visible. The index -1 is neither of the rate alert's buttons, 0 and 1.
        while (auto* alert = ui::AlertView::visibleAlert()) {
            alert->dismiss(-1, false);
            driver.finishAnimations();
        }
        device::UrlOpener::setShared(nullptr);
        foundation::UserDefaults::resetStandardForTesting();
    }

    // One launch of the version: the run counted, the chain run, then (the service having no
    // alert) the rate alert offered. Answers the alert's message, or "" when none showed; a
    // shown alert is answered with button `press`.
    std::string launch(const std::string& version, int press = 0) {
        // The order matters: the offer has to see the new run number and, after an update, a rated
        // mark that has already been cleared.
        KRRunsCounter::updateVersionsAndNumberOfRunsForce(true, version);
        // The callback is passed here and not to the offer below, so `checks` rises by the chain's
        // checks alone: 12 launches give 12.
        KRAlerts::alerts([this] { ++checks; })->chain();
        KRAlerts::alerts()->showRateAlertIfNeeded();
        auto* alert = ui::HeadlessControls::visibleAlert();
        if (!alert)
            return {};
        // Copied before the press, because `alert` is a plain pointer that must not be relied on
        // once the alert has been dismissed.
        std::string message = alert->message();
        EXPECT_EQ(alert->title(), "");
        EXPECT_EQ(ui::HeadlessControls::buttonTitles(*alert),
                  (std::vector<std::string>{"No, thanks", "Rate Orvelle"}));
        // The alert finishes appearing before it is pressed and finishes leaving before the helper
        // returns; otherwise the next launch could find this alert and take it for a new one.
        driver.finishAnimations();
        ui::HeadlessControls::pressButton(driver, *alert, press);
        driver.finishAnimations();
        return message;
    }
    // The runs of `count` launches of version on which the alert showed (declined each time).
    std::vector<int> offeredRuns(const std::string& version, int count) {
        std::vector<int> runs;
        // Counts from 1, so the numbers match the app's own run count if the version has not been
        // launched earlier in the test.
        for (int run = 1; run <= count; ++run) {
            if (!launch(version).empty())
                runs.push_back(run);
        }
        return runs;
    }

    testing_support::TemporaryHome home;
    testing_support::ScopedEnvironment environment;
    testing_support::SimulatedTime time;
    // Declared before `driver`, which is built on it; members go in reverse order, so the window
    // also outlives the driver.
    ui::Window window{{1024, 768}, 1};
    ui::HeadlessDriver driver{window};
    std::shared_ptr<device::RecordingUrlOpener> opener = std::make_shared<device::RecordingUrlOpener>();
    int checks = 0;
};

// Declining leaves the version unrated, which is why the offer of run 5 comes back five runs
// later, on run 10.
TEST_F(KRAlertsTest, AFreshInstallIsAskedOnRunsFiveAndTenAndEveryRunChecksTheService) {
    EXPECT_EQ(offeredRuns("1", 12), (std::vector<int>{5, 10}));
    EXPECT_EQ(checks, 12);
    EXPECT_TRUE(opener->opened().empty());
    EXPECT_FALSE(KRAlerts::isAppRated());
    EXPECT_EQ(foundation::UserDefaults::standard().integerForKey(KRAlerts::lastVersionKey), 1);
}

TEST_F(KRAlertsTest, TheInstallMessageNamesTheInstallAndRatingEndsTheOffersForTheVersion) {
    for (int run = 1; run < 5; ++run)
        EXPECT_EQ(launch("1"), "");
    // Button 1 is "Rate Orvelle": it opens the review page and, as that succeeds, stores the rated
    // mark.
    EXPECT_EQ(launch("1", 1),
              "Enjoying Orvelle? Would you take a moment to rate it? Thank you for your support!");
    EXPECT_TRUE(KRAlerts::isAppRated());
    EXPECT_EQ(opener->opened(), (std::vector<std::string>{reviewPage}));
    // Run 10 is the telling one in this range: after a refusal on run 5 it would have brought the
    // second offer.
    for (int run = 6; run <= 12; ++run)
        EXPECT_EQ(launch("1"), "") << "run " << run;
}

TEST_F(KRAlertsTest, AnUpdateClearsTheRatedMarkAndAsksOnRunsTwoAndSeven) {
    // Button 1 is asked for on all five launches but pressed once, since runs 1 to 4 show no
    // alert.
    for (int run = 1; run <= 5; ++run)
        launch("1", 1); // rated on run 5
    ASSERT_TRUE(KRAlerts::isAppRated());

    // Run 1 of the update is spelled out instead of calling launch(), so that the mark and the
    // stored version can be read between the chain and the offer.
    KRRunsCounter::updateVersionsAndNumberOfRunsForce(true, "2");
    KRAlerts::alerts()->chain();
    EXPECT_FALSE(KRAlerts::isAppRated());
    EXPECT_EQ(foundation::UserDefaults::standard().integerForKey(KRAlerts::lastVersionKey), 2);
    KRAlerts::alerts()->showRateAlertIfNeeded(); // run 1 of the update
    EXPECT_EQ(ui::HeadlessControls::visibleAlert(), nullptr);

    std::vector<int> runs{};
    // Starts at 2 because run 1 was counted above. These launches decline, so the offer of run 2
    // is followed by another on run 7.
    for (int run = 2; run <= 12; ++run) {
        std::string message = launch("2");
        if (!message.empty()) {
            runs.push_back(run);
            EXPECT_EQ(message,
                      "Do you like this version of Orvelle? Would you take a moment to rate it? Thank "
                      "you for your support!");
        }
    }
    EXPECT_EQ(runs, (std::vector<int>{2, 7}));
}

// Version 3 runs while 5 is stored. The chain then neither lowers the stored version nor clears
// the mark; both happen to change only for a higher version, as in the update from 1 to 2.
TEST_F(KRAlertsTest, ADowngradeLeavesTheRatedMark) {
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setInteger(KRAlerts::lastVersionKey, 5);
    defaults.setBool(KRAlerts::appIsAlreadyRatedKey, true);
    KRRunsCounter::updateVersionsAndNumberOfRunsForce(true, "3");
    KRAlerts::alerts()->chain();
    EXPECT_TRUE(KRAlerts::isAppRated());
    EXPECT_EQ(defaults.integerForKey(KRAlerts::lastVersionKey), 5);
}

TEST_F(KRAlertsTest, TheRatedMarkIsStoredOnlyWhenTheReviewPageOpened) {
    struct Case {
        const char* name;
        std::shared_ptr<device::UrlOpener> opener;
        std::optional<std::string> storeId;
        bool rated;
    };
    // The last two cases use an opener that would succeed, so their missing mark comes from the
    // store id and not from a failed open.
    for (const auto& c : {Case{"opened", std::make_shared<device::RecordingUrlOpener>(), "987654", true},
                          Case{"open failed", std::make_shared<device::FailingUrlOpener>(), "987654", false},
                          Case{"no store id", std::make_shared<device::RecordingUrlOpener>(), "", false},
                          Case{"an id that makes no address", std::make_shared<device::RecordingUrlOpener>(),
                               "1\"; touch /tmp/x; \"", false}}) {
        SCOPED_TRACE(c.name);
        // The first case stores the mark; without this removal it would still be set when the
        // cases that expect false are checked.
        foundation::UserDefaults::standard().removeObjectForKey(KRAlerts::appIsAlreadyRatedKey);
        device::UrlOpener::setShared(c.opener);
        environment.set(BuildSettings::environmentVariable(BuildSettings::storeIdKey), c.storeId);
        KRAlerts::alerts()->rateTheApp();
        EXPECT_EQ(KRAlerts::isAppRated(), c.rated);
    }
}

// Pressing "Rate Orvelle" on run 5 opens nothing, so no mark is stored and run 10 offers again,
// just as after a refusal.
TEST_F(KRAlertsTest, AFailedOpenLeavesTheNextOfferOfTheVersion) {
    device::UrlOpener::setShared(std::make_shared<device::FailingUrlOpener>());
    std::vector<int> runs;
    for (int run = 1; run <= 10; ++run) {
        if (!launch("1", 1).empty())
            runs.push_back(run);
    }
    EXPECT_EQ(runs, (std::vector<int>{5, 10}));
    EXPECT_FALSE(KRAlerts::isAppRated());
}

TEST_F(KRAlertsTest, AServerAlertsSecondButtonOpensItsAddressOrAnnouncesTheShop) {
    int purchases = 0;
    // The handler writes to `purchases` by reference; the counter is declared first, so it
    // outlives `observer`.
    auto observer = foundation::NotificationCenter::defaultCenter().addObserver(
        KRAlerts::willShowPurchasesNotification, nullptr,
        [&](const foundation::Notification&) { ++purchases; });
    struct Case {
        std::string okButton;
        int press;
        std::vector<std::string> opened;
        int purchases;
    };
    // A plain text such as "Show me" makes button 1 open the address. The JSON text with the
    // purchase action posts the notification and opens nothing. Button 0 does neither.
    for (const auto& c :
         {Case{"Show me", 1, {"https://news.example.com/a"}, 0},
          Case{R"({"text":"Buy","action":"purchase"})", 1, {}, 1}, Case{"Show me", 0, {}, 0}}) {
        SCOPED_TRACE(c.okButton);
        // The purchase case leaves the counter at 1, which the case after it would otherwise
        // inherit; the new recorder does the same for opened addresses.
        purchases = 0;
        auto recorder = std::make_shared<device::RecordingUrlOpener>();
        device::UrlOpener::setShared(recorder);
        auto delegate = KRAlerts::alerts();
        delegate->setAlert(KRAlerts::ServerAlert{c.okButton, "https://news.example.com/a"});
        // Built by hand with its own titles, "Later" as button 0 and "OK" as button 1. What a
        // press does comes from the ServerAlert given to the delegate, not from the title on the
        // button.
        auto alert =
            std::make_shared<ui::AlertView>("News", "", nullptr, "Later", std::vector<std::string>{"OK"});
        alert->setDelegate(delegate);
        alert->show();
        driver.finishAnimations();
        ui::HeadlessControls::pressButton(driver, *alert, c.press);
        driver.finishAnimations();
        EXPECT_EQ(recorder->opened(), c.opened);
        EXPECT_EQ(purchases, c.purchases);
    }
}

TEST(KRAlertsInfoTest, AButtonTextMayCarryItsActionAsJson) {
    struct Case {
        std::string text;
        std::string shown;
        int action;
    };
    // Text that does not parse as JSON is shown whole and opens the address, even when it contains
    // the word purchase. In a JSON object a missing action also means opening the address, and a
    // missing text gives an empty title while the action still counts.
    for (const auto& c : {
             Case{"Open", "Open", KRAlertsInfo::OpenAddress},
             Case{R"({"text":"Buy now","action":"purchase"})", "Buy now", KRAlertsInfo::ShowShop},
             Case{R"({"text":"Read","action":"open"})", "Read", KRAlertsInfo::OpenAddress},
             Case{R"({"text":"Read"})", "Read", KRAlertsInfo::OpenAddress},
             Case{R"({"text":"Buy", "action":)", R"({"text":"Buy", "action":)", KRAlertsInfo::OpenAddress},
             Case{R"(["purchase"] {)", R"(["purchase"] {)", KRAlertsInfo::OpenAddress},
             Case{R"({"action":"purchase"})", "", KRAlertsInfo::ShowShop},
         }) {
        SCOPED_TRACE(c.text);
        KRAlertsInfo info = KRAlertsInfo::infoWithText(c.text);
        EXPECT_EQ(info.text, c.shown);
        EXPECT_EQ(info.action, c.action);
    }
}

} // namespace
