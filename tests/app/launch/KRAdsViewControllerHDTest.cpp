/*
 * Opens the more-apps screen from the tab bar of a launched application and checks its banners,
 * its back button, its page view logging and its response to a turned screen. The helpers reach
 * the screen through the delegate's tab and navigation controllers, so they work only after SetUp
 * has launched the program. Taps finish their animations before returning, so a test can look at
 * the settled screen directly.
 */
#include "app/ads/AdsViewControllerHD.h"

#include "advert/service/KRAdvertService.h"
#include "app/ads/AdvertServiceScreens.h"
#include "app/tabs/TabBarViewController.h"
#include "core/analytics/AnalyticsClient.h"
#include "core/analytics/KREventsLogger.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "social/ads/KRAdsContainerView.h"
#include "social/ads/KRBannerView.h"
#include "tests/app/launch/LaunchFixture.h"

#include <string>
#include <vector>

namespace {

using orvelle::AdsViewControllerHD;

// The program launched on the window, past its login prompt, with the tabs shown.
class KRAdsViewControllerHDTest : public launch_test::LaunchFixture {
protected:
    // Logging starts before the launch, and the mark is taken after it, so page views queued while
    // launching are not counted by morePages().
    void SetUp() override {
        orvelle::KREventsLogger::logger().startGAN("more-apps-test", 0);
        delegate = launch();
        runFor(0.1);
        pagesMark = orvelle::AnalyticsClient::shared().queuedHits().size();
    }
    // The main screen is shared by the whole process, and one test turns it to portrait; the
    // landscape bounds are restored for the tests that follow.
    ~KRAdsViewControllerHDTest() override { ui::Screen::main().setBounds({0, 0, 1024, 768}); }

    orvelle::TabBarViewController& tabs() const { return *delegate->mainController(); }
    ui::NavigationController& navigation() const { return *delegate->globalNavigationController(); }
    AdsViewControllerHD& more() const {
        // Tab tags start at 11, so tag 15 in openMore() belongs to index 4 here. The cast to a
        // reference throws if another kind of controller stands there.
        return dynamic_cast<AdsViewControllerHD&>(*tabs().tabNavControllers()[4].front());
    }
    void openMore() {
        driver.tap(*tabs().view().viewWithTag(15));
        driver.finishAnimations();
    }
    ui::Button& backButton() const {
        return dynamic_cast<ui::Button&>(*more().navigationItem().leftBarButtonItem()->customView());
    }
    void tapBack() {
        driver.tap(backButton());
        driver.finishAnimations();
    }
    // The page views of the more-apps screen since the test began.
    int morePages() const {
        int count = 0;
        auto hits = orvelle::AnalyticsClient::shared().queuedHits();
        // Hits before the mark are skipped, and each comparison adds 1 when both fields match and
        // 0 otherwise.
        for (std::size_t i = pagesMark; i < hits.size(); ++i)
            count += hits[i]["type"].stringValue() == "pageview" &&
                     hits[i]["page"].stringValue() == "AdsViewControllerHD";
        return count;
    }

    ui::HeadlessDriver driver{window};
    std::unique_ptr<orvelle::AppDelegate_iPad> delegate;
    std::size_t pagesMark = 0;
};

TEST_F(KRAdsViewControllerHDTest, TheMoreTabShowsTheAdvertServicesScreens) {
    openMore();
    ASSERT_EQ(navigation().topViewController(), &more());
    auto shipped = orvelle::AdvertServiceScreens(advert::KRAdvertService::advertService()).screens();
    // With an empty set the loop below would check nothing and the test would pass without
    // meaning.
    ASSERT_FALSE(shipped.empty()); // the bundle's own set
    auto& banners = more().containerView().bannerViews();
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(banners.size(), shipped.size());
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        EXPECT_EQ(banners[i]->titleLabel().text(), shipped[i].title);
        EXPECT_NE(banners[i]->landscapeImage(), nullptr) << shipped[i].title; // the window is landscape
        EXPECT_EQ(banners[i]->imageView().image(), banners[i]->landscapeImage());
    }
    EXPECT_EQ(more().navigationItem().title(), shipped.front().title);
    EXPECT_FALSE(navigation().isNavigationBarHidden());
}

TEST_F(KRAdsViewControllerHDTest, TheBackButtonLeavesTheMoreTabThroughTheTabContainer) {
    struct Case {
        int fromTag;
        bool barHiddenAfter;
    };
    // One tab keeps the navigation bar and one hides it, so going back must restore the bar to
    // suit the tab. Tag 13 stands for tab 13 - 11 = 2 and tag 11 for tab 0.
    for (auto [fromTag, barHiddenAfter] : {Case{13, false}, Case{11, true}}) {
        SCOPED_TRACE(fromTag);
        driver.tap(*tabs().view().viewWithTag(fromTag));
        driver.finishAnimations();
        // Remembered before the more-apps screen covers it, to check that going back returns to
        // the same controller and not to a new one.
        ui::ViewController* tabScreen = navigation().topViewController();
        openMore();
        EXPECT_EQ(backButton().currentTitle(), "Back"); // "_Loc_Back"
        EXPECT_EQ(backButton().backgroundImage()->name(), "btn_back.png");
        tapBack();
        EXPECT_EQ(navigation().topViewController(), tabScreen);
        // Only the tab container brings its bar back and sets the bars for the tab.
        EXPECT_FALSE(tabs().tabBarView()->isHidden());
        EXPECT_EQ(navigation().isNavigationBarHidden(), barHiddenAfter);
        EXPECT_EQ(tabs().selectedTab(), fromTag - 11);
    }
}

TEST_F(KRAdsViewControllerHDTest, ThePageViewIsLoggedEachTimeTheScreenComesIntoView) {
    openMore();
    EXPECT_EQ(morePages(), 1);
    // Covered by a screen and uncovered again, then closed and opened again.
    navigation().pushViewController(std::make_shared<ui::ViewController>("Over"), false);
    // Uncovering the screen counts as coming into view and gives the second page view; opening it
    // again after the back button gives the third.
    navigation().popViewController(false);
    tapBack();
    openMore();
    EXPECT_EQ(morePages(), 3);
}

TEST_F(KRAdsViewControllerHDTest, TheBannersFollowATurnMadeWhileTheScreenWasAway) {
    openMore();
    tapBack();
    // Screen and window are both turned while the banners are out of view, so they must catch up
    // when the screen is opened again, with portrait images and frames.
    ui::Screen::main().setBounds({0, 0, 768, 1024});
    window.resize({768, 1024});
    window.layoutIfNeeded();
    openMore();
    auto& pager = more().containerView();
    EXPECT_EQ(pager.leftButton().center().y, 450);
    for (const auto& banner : pager.bannerViews()) {
        EXPECT_EQ(banner->imageView().image(), banner->portraitImage());
        EXPECT_EQ(banner->imageView().frame(), (ui::Rect{133, 44, 500, 654}));
    }
}

} // namespace
