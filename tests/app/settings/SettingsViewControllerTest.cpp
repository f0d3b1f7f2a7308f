/*
 * Checks the settings screen that joins a menu at the left with a content area run by its own
 * navigation controller. The tests turn the window, tap menu buttons or post notifications, then
 * read the menu's position, the bar button and the stack. A menu at x 0 is in view and one at
 * minus its own width is out of view, so the tests need no other sign of its state.
 */
#include "app/settings/SettingsViewController.h"

#include "app/settings/CalibrateViewController.h"
#include "app/settings/OptionsViewController.h"
#include "app/utils/SpyView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationItem.h"
#include "tests/app/settings/SettingsFixture.h"

namespace {

using orvelle::SettingsViewController;

class SettingsViewControllerTest : public settings_testing::SettingsFixture {
protected:
    std::shared_ptr<SettingsViewController> settings;

    void SetUp() override {
        // Must come first: it registers the classes that makeController finds by name and empties
        // the stores before the screen is built.
        SettingsFixture::SetUp();
        settings = std::dynamic_pointer_cast<SettingsViewController>(
            ui::ControllerRegistry::makeController("SettingsViewController"));
        ASSERT_NE(settings, nullptr);
        show(settings);
    }
    double menuX() { return settings->menuView()->frame().x(); }
    double menuWidth() { return settings->menuView()->frame().width(); }
    bool hasMenuButton() { return settings->navigationItem().leftBarButtonItem() != nullptr; }
    // A change of the window size plays the part of a rotation: 1024 by 768 is landscape and 768
    // by 1024 portrait. The menu is placed during layout and animation, so both are finished
    // before returning.
    void turn(ui::Size size) {
        window.resize(size);
        window.layoutIfNeeded();
        driver.finishAnimations();
    }
    // Tags count from 1. A tag without a view is not allowed here, and a view that is not a button
    // makes the cast throw.
    ui::Button& menuButton(int tag) {
        return dynamic_cast<ui::Button&>(*settings->menuView()->viewWithTag(tag));
    }
    // Posts the notification directly, so no real touch and no position are needed.
    void spyHit() {
        foundation::NotificationCenter::defaultCenter().post(orvelle::SpyView::hitDetectedNotification);
        driver.finishAnimations();
    }
};

TEST_F(SettingsViewControllerTest, StartsOnTheOptionsListWithTheFirstEntrySelected) {
    EXPECT_EQ(settings->title(), "Settings");
    ASSERT_NE(settings->navController(), nullptr);
    EXPECT_TRUE(settings->navController()->isNavigationBarHidden());
    // The same object is meant here, not just another options list.
    EXPECT_EQ(settings->navController()->topViewController(), settings->rootOptions());
    EXPECT_TRUE(menuButton(1).isSelected());
    EXPECT_FALSE(menuButton(2).isSelected());
    EXPECT_EQ(menuButton(3).currentTitle(), "Help");
}

TEST_F(SettingsViewControllerTest, MenuPlacementFollowsTheOrientation) {
    // Landscape: the menu stays at the left without a bar button.
    EXPECT_EQ(menuX(), 0);
    EXPECT_FALSE(hasMenuButton());
    EXPECT_EQ(settings->contentView()->frame().height(), SettingsViewController::landscapeContentHeight);

    turn({768, 1024});
    // At minus its width the menu's right edge lies exactly at x 0, so no part of it shows.
    EXPECT_EQ(menuX(), -menuWidth());
    ASSERT_TRUE(hasMenuButton());
    EXPECT_EQ(settings->contentView()->frame().height(), SettingsViewController::portraitContentHeight);

    // Slid in, then turned to landscape: it stays and the button goes; back in portrait it hides.
    settings->toggleMenuView();
    driver.finishAnimations();
    EXPECT_EQ(menuX(), 0);
    turn({1024, 768});
    EXPECT_EQ(menuX(), 0);
    EXPECT_FALSE(hasMenuButton());
    turn({768, 1024});
    EXPECT_EQ(menuX(), -menuWidth());
    EXPECT_TRUE(hasMenuButton());
}

TEST_F(SettingsViewControllerTest, ATouchOutsideTheMenuHidesItOnlyInPortrait) {
    spyHit();
    EXPECT_EQ(menuX(), 0); // landscape: nothing moves

    turn({768, 1024});
    settings->toggleMenuView();
    driver.finishAnimations();
    // Makes sure that the menu is in view first, since one that never slid in would pass the last
    // check as well.
    ASSERT_EQ(menuX(), 0);
    spyHit();
    EXPECT_EQ(menuX(), -menuWidth());
}

TEST_F(SettingsViewControllerTest, ChoosingAnEntryFromASubScreenReturnsToTheRootFirst) {
    ui::NavigationController& stack = *settings->navController();
    // A sub-screen of the options list is open.
    stack.pushViewController(std::make_shared<ui::ViewController>("SubScreen"), false);
    driver.finishAnimations();
    driver.tap(menuButton(1));
    driver.finishAnimations();
    // Root and new list make two. Had the sub-screen not been popped first, there would be three.
    ASSERT_EQ(stack.viewControllers().size(), 2u);
    EXPECT_EQ(stack.viewControllers()[0].get(), settings->rootOptions());
    // Options shows a second options list over the first.
    EXPECT_EQ(stack.topViewController()->className(), "OptionsViewController");
    EXPECT_NE(stack.topViewController(), settings->rootOptions());
    EXPECT_EQ(settings->shownViewController(), stack.topViewController());
    EXPECT_TRUE(menuButton(1).isSelected());
}

TEST_F(SettingsViewControllerTest, ThePlacementTestStopsWhenTheTabOrTheEntryIsLeft) {
    // Opens the calibration entry and starts its test, once for each of the two ways of leaving.
    // The result may be null, so callers check it before use.
    auto startTest = [&] {
        driver.tap(menuButton(2));
        driver.finishAnimations();
        auto* calibration = dynamic_cast<orvelle::CalibrateViewController*>(settings->shownViewController());
        EXPECT_NE(calibration, nullptr);
        if (calibration)
            calibration->toggleCalibrate();
        return calibration;
    };
    // Another tab is chosen.
    auto* calibration = startTest();
    ASSERT_TRUE(calibration && calibration->calibrationStarted());
    // Only the start of the disappearance is sent; the running test must stop at that point. The
    // screen then appears again with the same calibration controller, whose button must offer a
    // new start.
    settings->beginAppearance(false, false);
    EXPECT_FALSE(calibration->calibrationStarted());
    settings->beginAppearance(true, false);
    EXPECT_EQ(calibration->startButton()->currentTitle(), "Start");

    // Another entry of the menu is chosen.
    calibration = startTest();
    ASSERT_TRUE(calibration && calibration->calibrationStarted());
    // Choosing another entry takes the calibration controller off the stack. This pointer keeps it
    // alive, so that the raw one can still be read below.
    auto held = settings->shownViewController()->shared_from_this();
    driver.tap(menuButton(3));
    driver.finishAnimations();
    EXPECT_FALSE(calibration->calibrationStarted());
}

} // namespace
