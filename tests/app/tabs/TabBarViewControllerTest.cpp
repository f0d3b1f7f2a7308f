/*
 * Checks a tab container that shows the screens of five tabs through one shared navigation
 * controller. The fixture lays the container's view over that controller's view in a headless
 * window; tests tap buttons by tag and then look at the top screen, the bars and the full-screen
 * button. Tags run from 11 to 15 and a tab's index is its tag minus 11, with 15, More, opening
 * over the current tab instead of being selected. A last test covers the choice of an interface
 * file name by screen height.
 */
#include "app/tabs/TabBarViewController.h"
#include "app/AppClasses.h"
#include "app/alarm/AlarmClockViewController.h"
#include "app/seams/StandInScreens.h"
#include "app/tabs/NWViewController.h"
#include "app/tabs/RotatingNavigationController.h"
#include "platform/device/IdleTimer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using orvelle::TabBarViewController;

// The tab container as the application sets it up: over the root navigation controller of a
// headless window, the container's view added on top.
class TabBarViewControllerTest : public ::testing::Test {
protected:
    testing_support::TemporaryHome home;
    testing_support::SimulatedTime time{1000};
    ui::Window window{{1024, 768}, 1};
    ui::HeadlessDriver driver{window};
    // The container receives this as a bare pointer, so the fixture holds it, declared before the
    // container and released after it.
    std::shared_ptr<orvelle::RotatingNavigationController> navigation =
        std::make_shared<orvelle::RotatingNavigationController>(
            std::make_shared<ui::ViewController>("Empty"));
    std::shared_ptr<TabBarViewController> tabs = std::make_shared<TabBarViewController>();

    void SetUp() override {
        orvelle::registerApplicationClasses();
        // The shop's stand-in notes what the container asks of it.
        ui::ControllerRegistry::registerControllerClass("MusicShopViewController", [] {
            return std::make_shared<orvelle::StandInMusicShopViewController>();
        });
        navigation->setNavigationBarHidden(true, false);
        // Set before viewShared() is asked for the view, because the container puts its tabs'
        // screens on this controller.
        tabs->setGlobalNavigationController(navigation.get());
        window.setRootViewController(navigation);
        navigation->view().addSubview(tabs->viewShared());
        window.layoutIfNeeded();
    }
    // A button with the tag must exist. A view of another type under the tag makes the reference
    // cast throw std::bad_cast, which fails the test.
    ui::Button& button(int tag) { return dynamic_cast<ui::Button&>(*tabs->view().viewWithTag(tag)); }
    void tapTab(int tag) {
        driver.tap(button(tag));
        driver.finishAnimations();
    }
    // Collects the tags of the selected buttons in rising order, so a second button left selected
    // by mistake shows up in the comparison.
    std::vector<int> selectedButtons() {
        std::vector<int> tags;
        for (int tag = 11; tag <= 15; ++tag)
            if (button(tag).isSelected())
                tags.push_back(tag);
        return tags;
    }
    ui::ViewController* top() { return navigation->topViewController(); }
};

TEST_F(TabBarViewControllerTest, StartsOnTheAlarmTabWithItsFirstScreen) {
    EXPECT_EQ(tabs->selectedTab(), 0);
    EXPECT_EQ(selectedButtons(), std::vector<int>{11});
    // Asserted, not just expected, because index 4 is read below.
    ASSERT_EQ(tabs->tabNavControllers().size(), 5u);
    EXPECT_EQ(top(), tabs->alarmClockViewController().get());
    EXPECT_EQ(top()->className(), "AlarmClockViewController");
    EXPECT_EQ(tabs->tabNavControllers()[4].front()->className(), "AdsViewControllerHD");
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_FALSE(tabs->fullScreenButton()->isHidden());
    EXPECT_EQ(button(11).currentTitle(), "Alarm"); // localised from the interface file
}

TEST_F(TabBarViewControllerTest, TabButtonsSwitchTabsAndEachTabKeepsItsScreens) {
    struct Case {
        int tag;
        const char* firstScreen;
        bool barHidden;
    };
    // The start is on tag 11, so each tap in this order is a real switch and not a second tap on
    // the shown tab. The alarm screen alone hides the navigation bar, and the full-screen button
    // shows exactly where that bar is hidden.
    const Case cases[] = {
        {14, "StatisticsViewController", false},
        {13, "SettingsViewController", false},
        {12, "MusicShopViewController", false},
        {11, "AlarmClockViewController", true},
    };
    for (const Case& c : cases) {
        tapTab(c.tag);
        EXPECT_EQ(tabs->selectedTab(), c.tag - 11);
        EXPECT_EQ(selectedButtons(), std::vector<int>{c.tag});
        ASSERT_NE(top(), nullptr);
        EXPECT_EQ(top()->className(), c.firstScreen);
        EXPECT_EQ(navigation->isNavigationBarHidden(), c.barHidden) << c.firstScreen;
        EXPECT_EQ(tabs->fullScreenButton()->isHidden(), !c.barHidden) << c.firstScreen;
    }

    // A screen pushed on the settings tab is there again when the user comes back.
    tapTab(13);
    auto pushed = std::make_shared<ui::ViewController>("Pushed");
    navigation->pushViewController(pushed, false);
    tapTab(14);
    EXPECT_EQ(top()->className(), "StatisticsViewController");
    tapTab(13);
    EXPECT_EQ(top(), pushed.get());
    // Tapping the shown tab's button pops it to its first screen.
    tapTab(13);
    EXPECT_EQ(top()->className(), "SettingsViewController");
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// Closing More has to bring back the bars of the tab it was opened from, so it is tried from
// settings, which shows the navigation bar, and from the alarm, which shows the full-screen button
// instead.
TEST_F(TabBarViewControllerTest, MoreOpensOverTheCurrentTabAndClosesBackToIt) {
    struct Case {
        int fromTag;
        bool barHiddenAfter;
        bool fullScreenButtonHiddenAfter;
    };
    for (const Case c : {Case{13, false, true}, Case{11, true, false}}) {
        tapTab(c.fromTag);
        auto* tabScreen = top();
        tapTab(15);
        EXPECT_EQ(top()->className(), "AdsViewControllerHD");
        EXPECT_TRUE(tabs->tabBarView()->isHidden());
        EXPECT_TRUE(tabs->fullScreenButton()->isHidden());
        EXPECT_FALSE(navigation->isNavigationBarHidden());
        EXPECT_EQ(tabs->selectedTab(), c.fromTag - 11); // More never becomes the selected tab

        tabs->dissmissAdsViewController();
        driver.finishAnimations();
        EXPECT_EQ(top(), tabScreen);
        EXPECT_FALSE(tabs->tabBarView()->isHidden());
        EXPECT_EQ(navigation->isNavigationBarHidden(), c.barHiddenAfter);
        EXPECT_EQ(tabs->fullScreenButton()->isHidden(), c.fullScreenButtonHiddenAfter);
    }
}

TEST_F(TabBarViewControllerTest, TheFullScreenSwitchHidesAndReturnsTheTabBar) {
    auto& alarm = dynamic_cast<orvelle::AlarmClockViewController&>(*tabs->alarmClockViewController());
    ui::Rect shown = tabs->tabBarView()->frame();
    // The bar ends at the window's lower edge, 768, so a top edge of 768 later means that it has
    // slid just out of sight.
    ASSERT_EQ(shown.y() + shown.height(), 768);

    driver.tap(*tabs->fullScreenButton());
    driver.finishAnimations();
    EXPECT_EQ(tabs->tabBarView()->frame().y(), 768);
    EXPECT_TRUE(alarm.isFullScreenMode());
    EXPECT_TRUE(device::IdleTimer::shared().isIdleTimerDisabled());
    // The button has to stay visible, as the next tap on it brings the bar back.
    EXPECT_FALSE(tabs->fullScreenButton()->isHidden());

    driver.tap(*tabs->fullScreenButton());
    driver.finishAnimations();
    EXPECT_EQ(tabs->tabBarView()->frame(), shown);
    EXPECT_FALSE(alarm.isFullScreenMode());
    EXPECT_FALSE(device::IdleTimer::shared().isIdleTimerDisabled());

    // When a night starts the switch goes away with the bar.
    tabs->fullScreenModeAlarmStarted();
    driver.finishAnimations();
    EXPECT_EQ(tabs->tabBarView()->frame().y(), 768);
    EXPECT_TRUE(tabs->fullScreenButton()->isHidden());
}

// The container's view covers the whole navigation view, so it must not claim touches that miss
// its controls. On a button, the hit may be a view inside it, such as its title, so the parent is
// accepted too.
TEST_F(TabBarViewControllerTest, TouchesOnTheContainersEmptyAreaReachTheScreenBehind) {
    ui::View* hit = window.hitTest({512, 300});
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit, &tabs->view());
    ui::View* onButton = window.hitTest({100, 740});
    ASSERT_NE(onButton, nullptr);
    EXPECT_TRUE(onButton == &button(11) || onButton->superview() == &button(11));
}

TEST_F(TabBarViewControllerTest, TheMusicShopShowsItsOwnFirstTabWhenItsButtonIsTapped) {
    tapTab(12);
    auto& shop = dynamic_cast<orvelle::StandInMusicShopViewController&>(*top());
    navigation->pushViewController(std::make_shared<ui::ViewController>("Pack"), false);
    tapTab(12);
    EXPECT_EQ(top(), &shop);
    // Opening the tab asks with false; tapping the button of the shown tab asks with true, after
    // the pushed screen has been popped.
    EXPECT_EQ(shop.musicTabRequests, (std::vector<bool>{false, true}));
}

TEST_F(TabBarViewControllerTest, TheBarPictureFollowsTheOrientationItTurnedTo) {
    EXPECT_TRUE(tabs->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::PortraitUpsideDown));
    // The argument is the orientation being left, so coming from landscape picks the portrait
    // picture and the other way round. The window keeps its size throughout, so the choice cannot
    // rest on that.
    tabs->didRotateFromInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(tabs->tabBarImageView()->image(), ui::Image::named("tab_btn_bg.png"));
    tabs->didRotateFromInterfaceOrientation(ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(tabs->tabBarImageView()->image(), ui::Image::named("tab_btn_bg_land.png"));
}

TEST_F(TabBarViewControllerTest, AModalScreenHidesBothBarsAndClosingItShowsTheTabBarAgain) {
    // Starts from settings, where the navigation bar is visible, so that both its hiding and its
    // return can be seen.
    tapTab(13);
    auto modal = std::make_shared<ui::ViewController>("Modal");
    tabs->showModalViewController(modal);
    driver.finishAnimations();
    EXPECT_TRUE(tabs->tabBarView()->isHidden());
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(navigation->presentedViewController(), modal.get());
    tabs->closeModalViewController();
    driver.finishAnimations();
    EXPECT_FALSE(tabs->tabBarView()->isHidden());
    EXPECT_FALSE(navigation->isNavigationBarHidden()); // the settings tab shows its bar
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(top()->className(), "SettingsViewController");
}

// A height of 568 would call for a 568h file; none exists for this name, so the plain name comes
// back, as it does for 768.
TEST(NWViewControllerTest, AMissing568hFileFallsBackToTheNormalOne) {
    EXPECT_EQ(orvelle::NWViewController::interfaceNameForScreen("TabBarViewController_iPad", 568),
              "TabBarViewController_iPad");
    EXPECT_EQ(orvelle::NWViewController::interfaceNameForScreen("TabBarViewController_iPad", 768),
              "TabBarViewController_iPad");
}

} // namespace
