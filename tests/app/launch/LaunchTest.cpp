/*
 * Drives the application delegate through launches, activations, push messages, URLs and banners,
 * and checks what it asks of its services. A test launches a delegate, lets deferred work happen
 * with runFor, and then compares the shared call log, the user defaults or the settings with
 * expected values. The log is cleared between steps, so that a comparison covers one step and not
 * the history before it. The run count outlives a delegate within a test, which is how later runs
 * are reached: launch, reset, launch again. The mode lists, the stored defaults and the prompt
 * decision are tested without a full launch.
 */
#include "tests/app/launch/LaunchFixture.h"

#include "app/tabs/TabBarViewController.h"
#include "core/runs/KRRunsCounter.h"
#include "platform/device/IconBadge.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/NavigationController.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using launch_test::LaunchFixture;
using orvelle::AppDelegate_iPad;
using orvelle::AppDelegateCommon;
using orvelle::DataSource;
using orvelle::KRAdvertService;
using Calls = std::vector<std::string>;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class LaunchTest : public LaunchFixture {};

// A loaded alert or popup of the messaging service.
struct Loaded : KRAdvertService::Content {
    // The two flags vary separately, so a test can offer content that is already on screen (true,
    // true) or content that cannot be shown now (false, false).
    bool presented = false;
    bool presentable = true;
    Loaded(bool isPresented, bool canPresentNow) : presented(isPresented), presentable(canPresentNow) {}
    bool isPresented() const override { return presented; }
    bool canPresent() const override { return presentable; }
};

// The comparison takes the whole log in order, so an added, missing or swapped call fails the
// test. CrashReportClient.start stands in it twice, the second time after the register screen is
// shown, and the two tokens checked below arrive in that order.
TEST_F(LaunchTest, TheFirstLaunchRunsItsStepsInOrderAndTheRunWorkOnTheNextTurn) {
    auto delegate = launch();
    EXPECT_EQ(calls(), (Calls{
                           "KRAdvertService.setOnLoadedAlertBlock",
                           "KRAdvertService.setOnLoadedPopupBlock",
                           "NWPurchasesManager.modeInappItems",
                           "AdvertServiceRequestsManager.manager",
                           "KRAdvertService.parseLaunchOptions",
                           "CrashReportClient.start",
                           "InstallAttributionClient.start",
                           "InstallAttributionClient.recordInstall",
                           "RegisterViewController.shown",
                           "CrashReportClient.start",
                       }));
    EXPECT_EQ(crashReports().tokens, (Calls{"app-token", "team-token"}));
    EXPECT_EQ(AppDelegateCommon::delegate(), delegate.get());
    EXPECT_EQ(DataSource::applicationDelegate(), delegate.get());
    // Offers are on after a first launch although the test has not set the flag. Tests that need
    // them off have to switch them off themselves.
    EXPECT_TRUE(foundation::UserDefaults::standard().boolForKey(AppDelegateCommon::specialOfferKey));
    EXPECT_TRUE(std::filesystem::is_directory(DataSource::applicationDocumentsDirectory() / "stat"));
    EXPECT_NE(delegate->eventRecorder(), nullptr);
    // The first run shows the login prompt in place of the tabs.
    EXPECT_EQ(window.rootViewController(), delegate->registerController());

    // Drops the calls made during the launch, so that the next comparison holds the deferred run
    // work alone.
    services.log->clear();
    // A badge other than zero makes the reset visible: the 0 found after the turn must then come
    // from the run work.
    device::IconBadge::shared().setApplicationIconBadgeNumber(3);
    runFor(0.1);
    EXPECT_EQ(calls(), (Calls{
                           "NWPurchasesManager.updateProductsInfo",
                           "KRAlerts.chain",
                           "KRAdvertService.checkOffers",
                           "KRAdvertService.checkPopups",
                           "KRAdvertService.checkScreens",
                           "MigrationManager.migrateDataIfNeeded",
                       }));
    EXPECT_EQ(device::IconBadge::shared().applicationIconBadgeNumber(), 0);
    // The prompt closed itself: the navigation controller with the tabs is the root again.
    EXPECT_EQ(delegate->registerController(), nullptr);
    EXPECT_EQ(window.rootViewController(), delegate->globalNavigationController());
    // Being the root is not enough for the tabs to show: their view must also be attached to the
    // navigation controller's own view.
    EXPECT_EQ(delegate->mainController()->view().superview(),
              &delegate->globalNavigationController()->view());
}

TEST_F(LaunchTest, TheMoreAppsScreensBackButtonLeavesItThroughTheTabContainer) {
    auto delegate = launch();
    // Gives the first run's login prompt time to close. Until then the prompt is the window's root
    // and the tabs cannot be tapped.
    runFor(0.1);
    ui::HeadlessDriver driver(window);
    driver.tap(*delegate->mainController()->view().viewWithTag(15));
    // The top controller and the tab bar are checked in their final state, so the transition has
    // to be over first, here and after the tap on the back button.
    driver.finishAnimations();
    auto* navigation = delegate->globalNavigationController();
    ASSERT_EQ(navigation->topViewController()->className(), "AdsViewControllerHD");
    driver.tap(*driver.findByOutlet("backButton"));
    driver.finishAnimations();
    EXPECT_EQ(navigation->topViewController()->className(), "AlarmClockViewController");
    EXPECT_FALSE(delegate->mainController()->tabBarView()->isHidden());
}

// Three subsystems are given and the rest left empty. The delegate must keep the very pointer it
// was given for facebook and still fill in advertService by itself.
TEST_F(LaunchTest, ASubsystemThatIsGivenReplacesOnlyItsOwnStandIn) {
    orvelle::AppServices given;
    auto facebook = std::make_shared<orvelle::StandInFacebook>(services.log);
    facebook->authorized = true;
    given.facebook = facebook;
    given.weather = &weather;
    given.makeEngine = services.makeEngine;
    // The delegate goes at once, but its run stays counted, so the next one sees run 2.
    launch().reset(); // run 1 shows the prompt whoever is logged in
    runFor(0.1);
    AppDelegate_iPad delegate(given);
    // Run 2 is still inside the prompt's window and there is a network, so the login is what keeps
    // the prompt away. Logged out, the same run would show it.
    delegate.didFinishLaunching(window, nullptr); // run 2, with network
    EXPECT_EQ(delegate.services().facebook, facebook);
    EXPECT_NE(delegate.services().advertService, nullptr);
    EXPECT_EQ(delegate.registerController(), nullptr); // logged in: no prompt
}

// An item adds its mode behind the fixed 0 to 3 if its state is installedState and it has a
// mode-id. The modes are not sorted: a catalogue with 7 before 5 gives 0, 1, 2, 3, 7, 5.
TEST_F(LaunchTest, ModeListsTakeInstalledModeItems) {
    using Item = orvelle::NWPurchasesManager::ModeItem;
    struct Case {
        const char* name;
        std::vector<Item> items;
        std::vector<std::int64_t> expected;
    };
    foundation::Dictionary five;
    five.set("mode-id", 5);
    foundation::Dictionary seven;
    seven.set("mode-id", 7);
    const Case cases[] = {
        {"empty catalogue", {}, {0, 1, 2, 3}},
        {"installed without mode-id", {{orvelle::SoundPack::installedState, {}}}, {0, 1, 2, 3}},
        {"installed 5", {{orvelle::SoundPack::installedState, five}}, {0, 1, 2, 3, 5}},
        {"not installed", {{2, five}}, {0, 1, 2, 3}},
        {"in catalogue order",
         {{orvelle::SoundPack::installedState, seven}, {orvelle::SoundPack::installedState, five}},
         {0, 1, 2, 3, 7, 5}},
    };
    for (const Case& c : cases) {
        purchases().modeItems = c.items;
        // A new delegate per case, made after the catalogue is filled, so that no mode list
        // carries over from the case before.
        AppDelegate_iPad delegate(services);
        delegate.startupInit();
        EXPECT_EQ(delegate.validModes(), c.expected) << c.name;
        EXPECT_EQ(delegate.allModes(), c.expected) << c.name;
    }
}

// A stored AlarmMode is kept if the delegate lists it as valid and becomes 0 otherwise. So 7 turns
// into 0 and 2 stays, while 5 stays because its case also installs an item with mode-id 5.
TEST_F(LaunchTest, TheDefaultsFollowTheValidModesWhenTheStoreIsFirstMade) {
    struct Case {
        const char* name;
        // An empty optional leaves AlarmMode out of the archive, which is a different case from
        // storing 0.
        std::optional<int> stored;
        bool withModeFive;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"no mode stored", std::nullopt, false, 0},
        {"a mode no longer valid", 7, false, 0},
        {"a valid mode", 2, false, 2},
        {"an installed item's mode", 5, true, 5},
    };
    foundation::Dictionary five;
    five.set("mode-id", 5);
    for (const Case& c : cases) {
        purchases().modeItems.clear();
        if (c.withModeFive)
            purchases().modeItems.push_back({orvelle::SoundPack::installedState, five});
        AppDelegate_iPad delegate(services);
        delegate.startupInit();
        {
            // This store writes the archive and lives in a block of its own, so that it is gone
            // before the store under test reads the file.
            DataSource stored(nullptr);
            // Removes the values the store starts with. The archive then holds at most the case's
            // mode, and the other values checked below have to be filled in on loading.
            stored.settingsData().modify([](foundation::Dictionary& values) { values = {}; });
            if (c.stored)
                stored.settingsData().setObject("AlarmMode", *c.stored);
            ASSERT_TRUE(stored.saveData());
        }
        // Made with the delegate, whose valid modes decide whether the stored mode stays.
        DataSource store(&delegate);
        EXPECT_EQ(store.settingsData().integerForKey("AlarmMode"), c.expected) << c.name;
        EXPECT_EQ(store.settingsData().integerForKey("WakeUpTime"), 450) << c.name;
        EXPECT_EQ(store.settingsData().integerForKey("FBShouldShowRegisterControllerOnStartupNumber"), 2)
            << c.name;
        EXPECT_TRUE(store.settingsData().boolForKey("TouchSounds")) << c.name;
    }
}

// From run 2 on, the prompt needs a run within the window, a network and no login. Offline and
// logged out inside the window, the second member of the result carries a wider window: run 2 of 2
// gives 4, and run 4 of 4 gives 6.
TEST_F(LaunchTest, ThePromptShowsOnTheFirstRunAndOnEarlyRunsWithNetworkAndNoLogin) {
    struct Case {
        // The window's end is inclusive: run 4 of 4 still counts as inside, run 5 of 4 does not.
        std::int64_t runs, lastPromptRun;
        bool connected, authorized;
        AppDelegate_iPad::PromptDecision expected;
    };
    const Case cases[] = {
        {1, 2, false, true, {true, std::nullopt}}, // the first run, whatever the network
        {2, 2, true, false, {true, std::nullopt}}, // logged out, with network
        {2, 2, true, true, {false, std::nullopt}}, // logged in already
        {2, 2, false, false, {false, 4}},          // no network: the window grows by 2
        {3, 4, true, false, {true, std::nullopt}}, // ... so a later run still shows it
        {4, 4, false, false, {false, 6}},
        {5, 4, true, false, {false, std::nullopt}}, // past the window
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            AppDelegate_iPad::registerPromptDecision(c.runs, c.lastPromptRun, c.connected, c.authorized),
            c.expected)
            << "run " << c.runs << " of " << c.lastPromptRun << (c.connected ? " online" : " offline");
}

// Takes the table's case of run 2 of 2, offline and logged out, through a real launch: no prompt
// is made, and the window 2 + 2 = 4 reaches the stored settings.
TEST_F(LaunchTest, ASecondRunWithoutNetworkSkipsThePromptAndWidensItsWindow) {
    launch().reset();
    runFor(0.1);
    // Must come before the second launch, since the prompt is decided while launching.
    net::Reachability::force(false);
    auto second = launch();
    EXPECT_EQ(orvelle::KRRunsCounter::numberOfRuns(), 2);
    EXPECT_EQ(DataSource::data().integerForKey(AppDelegate_iPad::registerPromptRunsKey), 4);
    EXPECT_EQ(second->registerController(), nullptr);
    EXPECT_EQ(window.rootViewController(), second->globalNavigationController());
}

// The cases share one run and depend on their order. The second answer, an alert already
// presented, uses up the run's single request for the rate alert, so the third and fourth cause no
// call. The fifth shows that a presentable alert is still shown after that.
TEST_F(LaunchTest, LoadedAlertsShowWhenTheyCanElseTheRateAlertIsAskedOnceARun) {
    auto delegate = launch();
    runFor(0.1); // the counted run's work
    struct Case {
        std::shared_ptr<Loaded> alert;
        Calls expected;
    };
    // A new push token asks for an alert again in the same run: only the first answer
    // without a presentable alert asks for the rate alert.
    const Case cases[] = {
        {std::make_shared<Loaded>(false, true), {"KRAdvertService.showAlert"}},
        {std::make_shared<Loaded>(true, true), {"KRAlerts.showRateAlertIfNeeded"}},
        {std::make_shared<Loaded>(false, false), {}},
        {nullptr, {}},
        {std::make_shared<Loaded>(false, true), {"KRAdvertService.showAlert"}},
    };
    for (const Case& c : cases) {
        services.log->clear();
        // Calls the block that the delegate handed to the messaging service, as a finished load
        // would.
        advert().alertBlock(c.alert);
        EXPECT_EQ(calls(), c.expected);
    }
    // The next counted run may ask again.
    delegate.reset();
    auto second = launch();
    // Lets the second run's work finish, so that its calls do not land in the log after it is
    // cleared.
    runFor(0.1);
    services.log->clear();
    advert().alertBlock(nullptr);
    EXPECT_EQ(calls(), Calls{"KRAlerts.showRateAlertIfNeeded"});
}

TEST_F(LaunchTest, LoadedPopupsWaitWhileOffersAreOffAndNeverShowOnTheFirstRun) {
    auto delegate = launch();
    int waiting = 0;
    // Counts the notification that announces a popup held back because offers are off.
    auto observation = foundation::NotificationCenter::defaultCenter().addObserver(
        "KRAdvertServiceReceivedPushToPresentNotification", nullptr,
        [&](const foundation::Notification&) { ++waiting; });
    auto& defaults = foundation::UserDefaults::standard();

    // The first run: never shown, even with offers on.
    services.log->clear();
    advert().popupBlock(std::make_shared<Loaded>(false, true));
    EXPECT_EQ(calls(), Calls{});

    delegate.reset();
    // From here on popups are answered as run 2, where the first run's rule no longer holds them
    // back.
    auto second = launch(); // run 2
    struct Case {
        bool offersOn;
        std::shared_ptr<Loaded> popup;
        Calls expected;
        int waitingAfter;
    };
    // With offers on, a popup that is missing or already presented is dropped without a
    // notification. With offers off, a presentable one is not shown but announced once.
    const Case cases[] = {
        {true, std::make_shared<Loaded>(false, true), {"KRAdvertService.showPopup"}, 0},
        {true, std::make_shared<Loaded>(true, true), {}, 0},
        {true, nullptr, {}, 0},
        {false, std::make_shared<Loaded>(false, true), {}, 1},
    };
    for (const Case& c : cases) {
        defaults.setBool(AppDelegateCommon::specialOfferKey, c.offersOn);
        waiting = 0;
        services.log->clear();
        advert().popupBlock(c.popup);
        EXPECT_EQ(calls(), c.expected);
        EXPECT_EQ(waiting, c.waitingAfter);
    }
}

// The URL is offered to the migration some time after the activation: not yet after 0.5 seconds,
// but by 0.5 + 1 = 1.5 seconds.
TEST_F(LaunchTest, AUrlNobodyTakesIsAnsweredNoAndKeptForTheMigration) {
    auto delegate = launch();
    runFor(2);
    EXPECT_FALSE(delegate->openURL("orvelle-migrate://night?token=1"));
    ASSERT_TRUE(delegate->openUrl());
    EXPECT_EQ(*delegate->openUrl(), "orvelle-migrate://night?token=1");
    delegate->didBecomeActive();
    runFor(0.5);
    EXPECT_TRUE(migration().offeredUrls.empty());
    runFor(1);
    EXPECT_EQ(migration().offeredUrls, Calls{"orvelle-migrate://night?token=1"});
    EXPECT_TRUE(delegate->openUrl()); // declined: still kept
}

TEST_F(LaunchTest, WithOffersOffPushTokensAndPayloadsStayHereButTheBadgeIsCleared) {
    auto delegate = launch();
    foundation::Dictionary payload;
    payload.set("aps", "offer");
    int posted = 0;
    auto observation = foundation::NotificationCenter::defaultCenter().addObserver(
        "didReceiveRemoteNotification", nullptr, [&](const foundation::Notification&) { ++posted; });
    // Offers off must come first: the recorded tokens and payloads are not cleared between the
    // passes, so their sizes read 0 and then 1.
    for (bool offersOn : {false, true}) {
        foundation::UserDefaults::standard().setBool(AppDelegateCommon::specialOfferKey, offersOn);
        device::IconBadge::shared().setApplicationIconBadgeNumber(5);
        delegate->didRegisterForRemoteNotifications({1, 2, 3});
        delegate->didReceiveRemoteNotification(foundation::Value(payload));
        EXPECT_EQ(device::IconBadge::shared().applicationIconBadgeNumber(), 0);
        EXPECT_EQ(advert().pushTokens.size(), offersOn ? 1u : 0u);
        EXPECT_EQ(advert().payloads.size(), offersOn ? 1u : 0u);
    }
    // Two passes, two notifications: the local one is posted whether or not offers are on.
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(advert().payloads.front(), foundation::Value(payload));
}

// The limit is strict, so 1800 seconds exactly do not make a new run. The second activation comes
// 0.1 + 1800.5 = 1800.6 seconds after the first one and 3600.6 after the launch, past the limit
// from either.
TEST_F(LaunchTest, AnActivationCountsARunOnlyAfterMoreThan1800Seconds) {
    auto delegate = launch();
    runFor(1800);
    auto runWork = [&] { return std::count(calls().begin(), calls().end(), "KRAdvertService.checkOffers"); };
    // The launch's own checkOffers was logged during the wait above and must not be counted.
    services.log->clear();
    delegate->didBecomeActive(); // 1800 seconds after the launch's run: not a new run
    runFor(0.1);
    EXPECT_EQ(runWork(), 0);
    runFor(1800.5);
    delegate->didBecomeActive();
    // The run work is deferred, so the log says nothing about a new run until some time has
    // passed.
    runFor(0.1);
    EXPECT_EQ(runWork(), 1);
    EXPECT_EQ(orvelle::KRRunsCounter::numberOfRuns(), 2);
}

// The entry's own banner is looked up first, unless the entry is disabled. If that lookup finds
// nothing, or was skipped, the banner with the id launch is taken. The third case shows both
// lookups in order.
TEST_F(LaunchTest, TheLaunchBannerIsAskedForOnEveryThirdRunOfTheVersion) {
    struct Case {
        const char* name;
        // An empty optional leaves the key out of the entry, and an entry without it counts as
        // enabled.
        std::optional<bool> enabled;
        bool bannerForAd;
        Calls expected;
    };
    const Case cases[] = {
        {"an enabled entry with its banner",
         true,
         true,
         {"KRAdvertService.bannerWithId ad-7", "KRASPopupView.show"}},
        {"an entry without the switch",
         std::nullopt,
         true,
         {"KRAdvertService.bannerWithId ad-7", "KRASPopupView.show"}},
        {"no banner for the entry's id",
         true,
         false,
         {"KRAdvertService.bannerWithId ad-7", "KRAdvertService.bannerWithId launch", "KRASPopupView.show"}},
        {"a disabled entry", false, true, {"KRAdvertService.bannerWithId launch", "KRASPopupView.show"}},
    };
    // Uses up runs 1 and 2, whose delegates are not needed.
    for (int run = 1; run < 3; ++run)
        launch().reset();
    auto delegate = launch(); // run 3 of this version
    runFor(0.1);
    advert().bannersById["launch"] = std::make_shared<Loaded>(false, true);
    // The cases share run 3: calling the method again in the same run looks the banner up and
    // shows it again.
    for (const Case& c : cases) {
        foundation::Dictionary entry;
        if (c.enabled)
            entry.set("enabled", *c.enabled);
        entry.set("id_ad", "ad-7");
        purchases().banners = {};
        purchases().banners.set("launch", foundation::Value(entry));
        // A banner left from the case before would hide the fallback that the third case is about.
        advert().bannersById.erase("ad-7");
        if (c.bannerForAd)
            advert().bannersById["ad-7"] = std::make_shared<Loaded>(false, true);
        services.log->clear();
        delegate->showLaunchBannerIfNeeded();
        runFor(0.1); // the banner shows on the main queue
        EXPECT_EQ(calls(), c.expected) << c.name;
    }

    // Run 4: no banner is asked for.
    delegate.reset();
    auto fourth = launch();
    runFor(0.1);
    services.log->clear();
    // 4 is not a multiple of 3, so there is no lookup, although the last case's entry and both
    // banners are still in place.
    fourth->showLaunchBannerIfNeeded();
    EXPECT_EQ(calls(), Calls{});
}

} // namespace
