/*
 * Drives a KRTabBarController through a headless window: lists of screens are set, items tapped,
 * bar heights changed and modal screens shown, and the views, frames and calls that follow are
 * compared with fixed values. The screens and the delegate write into one vector owned by the
 * fixture, so a single comparison proves the order of their calls against each other. Setting
 * controllers already makes a screen appear, which is why tests clear that log before the action
 * they judge. With two or three controllers the tests expect index 1 to be selected at first, with
 * one controller index 0.
 */
#include "social/tabbar/KRTabBarController.h"

#include "platform/ui/Font.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"
#include "social/screens/KRViewController.h"
#include "social/tabbar/KRModalViewControllerHolder.h"
#include "social/tabbar/KRNavigationController.h"
#include "social/tabbar/KRTabBar.h"
#include "social/tabbar/KRTabBarControllerDelegate.h"
#include "social/tabbar/KRTabBarItem.h"

#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using social::KRTabBarController;
using social::KRTabBarItem;
using social::KRViewController;

namespace {

// A screen of the screen base that writes down its appearance calls into a shared log.
class TabScreen : public KRViewController {
public:
    // Keeps a reference to the log, not a copy, so the vector must outlive the screen. The fixture
    // owns the vector and the tests hold the screens as locals, which go first.
    TabScreen(std::string name, std::vector<std::string>& log)
        : KRViewController("TabScreen"), m_name(std::move(name)), m_log(log) {
        setKrTabBarItem(std::make_shared<KRTabBarItem>());
        // Reads m_name, since name has already been moved from in the initializer list.
        krTabBarItem()->setTitle(m_name);
    }
    void viewWillAppear(bool animated) override {
        KRViewController::viewWillAppear(animated);
        m_log.push_back(m_name + " will appear");
    }
    void viewDidDisappear(bool animated) override {
        KRViewController::viewDidDisappear(animated);
        m_log.push_back(m_name + " did disappear");
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// Writes down each call, with what the tab bar controller shows at that moment.
class RecordingDelegate : public social::KRTabBarControllerDelegate {
public:
    explicit RecordingDelegate(std::vector<std::string>& shared) : log(shared) {}
    // Called before the switch: selectedIndex() still gives the old tab, so a touch from 1 to 2
    // logs "from 1 to 2, showing 1".
    void didSelectItemAtIndexFromItemAtIndex(KRTabBarController& tabs, int index, int previous) override {
        log.push_back("from " + std::to_string(previous) + " to " + std::to_string(index) + ", showing " +
                      std::to_string(tabs.selectedIndex()));
    }
    // Called after the switch, when selectedIndex() is already the new index: the same touch logs
    // "selected 2, showing 2".
    void didSelectItemAtIndex(KRTabBarController& tabs, int index) override {
        log.push_back("selected " + std::to_string(index) + ", showing " +
                      std::to_string(tabs.selectedIndex()));
    }
    std::vector<std::string>& log;
};

// Gives the tests a landscape screen of 1024 by 768 with a plain host controller as the window's
// root. Members are destroyed in reverse order of declaration, so the simulated time outlasts the
// window and the driver.
class KRTabBarControllerTest : public testing::Test {
protected:
    KRTabBarControllerTest() {
        ui::Screen::main().setBounds({0, 0, 1024, 768});
        window.setRootViewController(host);
    }
    // The status bar is a shared object, so its frame is emptied after each test; otherwise the
    // last case of the status bar test would shift the frames expected by tests that run after it.
    ~KRTabBarControllerTest() override { ui::StatusBar::shared().setFrame({}); }

    std::shared_ptr<TabScreen> screen(std::string name) {
        return std::make_shared<TabScreen>(std::move(name), log);
    }
    // Three screens, their container in the window with a bar 44 high.
    std::shared_ptr<KRTabBarController>
    shownTabs(std::vector<std::shared_ptr<ui::ViewController>> controllers) {
        auto tabs = std::make_shared<KRTabBarController>();
        tabs->setTabBarHeight(44);
        tabs->setControllers(std::move(controllers));
        // Being inside the window lets the driver's taps find the items.
        host->view().addSubview(tabs->viewShared());
        return tabs;
    }
    // A controller counts as shown when its view is a direct child of the content view.
    // isViewLoaded() comes first, so a controller whose view is not loaded is answered with false
    // without asking for that view.
    static bool shows(const KRTabBarController& tabs, ui::ViewController& controller) {
        return controller.isViewLoaded() && controller.view().superview() == &tabs.contentView();
    }

    testing_support::SimulatedTime time;
    ui::Window window{{1024, 768}, 1};
    ui::HeadlessDriver driver{window};
    std::shared_ptr<ui::ViewController> host = std::make_shared<ui::ViewController>("Host");
    std::vector<std::string> log;
};

TEST_F(KRTabBarControllerTest, SettingControllersAdoptsThemBuildsTheBarAndShowsTheSecond) {
    auto first = screen("first"), second = screen("second"), third = screen("third");
    third->krTabBarItem()->setBackgroundImage(ui::Image::blank(80, 50));
    auto tabs = std::make_shared<KRTabBarController>();
    EXPECT_EQ(tabs->contentView().frame(), ui::Rect(0, 0, 1024, 704));
    tabs->setControllers({first, second, third});

    ASSERT_NE(tabs->tabBar(), nullptr);
    const auto& items = tabs->tabBar()->items();
    ASSERT_EQ(items.size(), 3u);
    // Items stand edge to edge from the left: x is 0, then 60, then 60 + 60 = 120. The third takes
    // 80 by 50 from its picture and is therefore higher than its neighbours.
    const std::vector<ui::Rect> frames = {{0, 0, 60, 44}, {60, 0, 60, 44}, {120, 0, 80, 50}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto& controller = static_cast<TabScreen&>(*tabs->controllers()[i]);
        EXPECT_EQ(items[i], controller.krTabBarItem());
        EXPECT_EQ(controller.krParentViewController().get(), tabs.get());
        EXPECT_EQ(items[i]->frame(), frames[i]);
        EXPECT_EQ(items[i]->superview(), tabs->tabBar());
        // The inset pushes the title into the lowest 16 of the item: 44 - 16 = 28 for the first
        // two, 50 - 16 = 34 for the third.
        EXPECT_EQ(items[i]->titleEdgeInsets().top, frames[i].height() - 16) << "the title at the bottom";
        EXPECT_EQ(items[i]->titleLabel().font(), ui::Font::boldSystemFont(12));
        EXPECT_EQ(items[i]->isSelected(), i == 1);
    }
    // The bar of height 0 (none set yet) right below the content view.
    EXPECT_EQ(tabs->tabBar()->frame(), ui::Rect(0, 704, 1024, 0));
    EXPECT_EQ(tabs->tabBar()->autoresizingMask(), unsigned(ui::FlexibleWidth | ui::FlexibleTopMargin));

    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(tabs->selectedViewController(), second.get());
    EXPECT_TRUE(shows(*tabs, *second));
    EXPECT_EQ(second->view().frame(), tabs->contentView().bounds());
    EXPECT_FALSE(shows(*tabs, *first));
    EXPECT_FALSE(shows(*tabs, *third));
    EXPECT_EQ(log, std::vector<std::string>{"second will appear"});

    // A new list replaces the old one: its views go, the bar is made anew.
    auto fourth = screen("fourth"), fifth = screen("fifth");
    tabs->setControllers({fourth, fifth});
    EXPECT_FALSE(second->view().superview());
    const auto& subviews = tabs->view().subviews();
    // Finds bars by type among the subviews, since tabBar() gives only the current one and could
    // not reveal an old bar left behind.
    EXPECT_EQ(std::count_if(subviews.begin(), subviews.end(),
                            [](const auto& each) { return dynamic_cast<social::KRTabBar*>(each.get()); }),
              1)
        << "the old bar is gone";
    EXPECT_EQ(tabs->tabBar()->items().size(), 2u);
    EXPECT_TRUE(shows(*tabs, *fifth));
}

TEST_F(KRTabBarControllerTest, ASingleControllerIsShown) {
    auto only = screen("only");
    auto tabs = std::make_shared<KRTabBarController>();
    tabs->setControllers({only});
    // A list of one has no index 1, so the selection falls to 0.
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_TRUE(shows(*tabs, *only));
    EXPECT_TRUE(only->krTabBarItem()->isSelected());
}

TEST_F(KRTabBarControllerTest, ATouchOnAnotherItemTellsTheDelegateAroundTheSwitch) {
    auto first = screen("first"), second = screen("second"), third = screen("third");
    auto tabs = shownTabs({first, second, third});
    RecordingDelegate delegate(log);
    tabs->setDelegate(&delegate);
    log.clear();

    driver.tap(*third->krTabBarItem());
    // The whole order matters: the delegate hears of the switch first, the old screen leaves
    // before the new one comes, and the last call is made once the new index is in place.
    EXPECT_EQ(log, (std::vector<std::string>{"from 1 to 2, showing 1", "second did disappear",
                                             "third will appear", "selected 2, showing 2"}));
    EXPECT_TRUE(shows(*tabs, *third));
    EXPECT_FALSE(shows(*tabs, *second));
    EXPECT_TRUE(third->krTabBarItem()->isSelected());
    EXPECT_FALSE(second->krTabBarItem()->isSelected());

    log.clear();
    driver.tap(*first->krTabBarItem());
    EXPECT_EQ(log.front(), "from 2 to 0, showing 2");
    EXPECT_EQ(log.back(), "selected 0, showing 0");
    EXPECT_EQ(tabs->selectedViewController(), first.get());
}

TEST_F(KRTabBarControllerTest, TheCurrentItemPopsItsNavigationControllerToTheRoot) {
    auto root = screen("root");
    auto navigation = social::KRNavigationController::withRootViewController(root);
    navigation->setKrTabBarItem(std::make_shared<KRTabBarItem>());
    // A second screen on the stack gives the touch something to pop; without it the size of 1
    // checked below would hold before the tap.
    navigation->pushViewController(screen("pushed"), false);
    auto tabs = shownTabs({screen("first"), navigation});
    RecordingDelegate delegate(log);
    tabs->setDelegate(&delegate);
    log.clear();

    driver.tap(*navigation->krTabBarItem());
    driver.finishAnimations();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->topViewController(), root.get());
    EXPECT_EQ(tabs->selectedIndex(), 1);
    // No switch took place, so the call that reports a previous index must not have come. Other
    // lines, such as appearance calls from the popped stack, are let through.
    for (const auto& line : log)
        EXPECT_EQ(line.find("from"), std::string::npos) << line;
}

TEST_F(KRTabBarControllerTest, ControllersSetAgainCountATouchOnce) {
    // Were the item listened to twice, the second call would find its tab current and pop it.
    auto navigation = social::KRNavigationController::withRootViewController(screen("root"));
    navigation->setKrTabBarItem(std::make_shared<KRTabBarItem>());
    navigation->pushViewController(screen("pushed"), false);
    std::vector<std::shared_ptr<ui::ViewController>> controllers = {screen("first"), screen("second"),
                                                                    navigation};
    auto tabs = shownTabs(controllers);
    tabs->setControllers(controllers);

    // Index 1 is current before this tap, so a single delivery only selects index 2.
    driver.tap(*navigation->krTabBarItem());
    driver.finishAnimations();
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

TEST_F(KRTabBarControllerTest, AnItemOutsideTheBarOrAnIndexOutsideTheListChangesNothing) {
    auto first = screen("first"), second = screen("second");
    auto tabs = shownTabs({first, second});
    RecordingDelegate delegate(log);
    tabs->setDelegate(&delegate);
    log.clear();

    KRTabBarItem stranger;
    tabs->itemTouched(stranger);
    // The list has indexes 0 and 1: -1 lies before it, 2 is the first beyond its end and 100 is
    // far beyond.
    for (int index : {-1, 2, 100})
        tabs->setSelectedIndex(index);
    // The log holds delegate lines and appearance lines alike, so its being empty rules out a
    // switch as well as a report.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_TRUE(shows(*tabs, *second));

    // An item of a list set before is no longer in the bar.
    auto old = first->krTabBarItem();
    tabs->setControllers({screen("third"), screen("fourth")});
    log.clear();
    tabs->itemTouched(*old);
    EXPECT_TRUE(log.empty());

    // An empty list still leaves a bar, only without items, so tabBar() can be dereferenced while
    // selectedViewController() is null.
    tabs->setControllers({});
    EXPECT_EQ(tabs->selectedViewController(), nullptr);
    EXPECT_TRUE(tabs->tabBar()->items().empty());
}

TEST_F(KRTabBarControllerTest, TheViewKeepsClearOfTheStatusBarOnEachSide) {
    struct Case {
        const char* side;
        ui::Rect bar;
        ui::Rect view;
    };
    // Where there is a bar, the view is the screen less a strip of 20: at the top, y becomes 20
    // and the height 768 - 20 = 748; at the right, x stays 0 and the width becomes 1024 - 20 =
    // 1004.
    const Case cases[] = {
        {"none", {}, {0, 0, 1024, 768}},
        {"top", {0, 0, 1024, 20}, {0, 20, 1024, 748}},
        {"bottom", {0, 748, 1024, 20}, {0, 0, 1024, 748}},
        {"left", {0, 0, 20, 768}, {20, 0, 1004, 768}},
        {"right", {1004, 0, 20, 768}, {0, 0, 1004, 768}},
    };
    auto tabs = std::make_shared<KRTabBarController>();
    for (const auto& each : cases) {
        ui::StatusBar::shared().setFrame(each.bar);
        EXPECT_EQ(tabs->view().frame(), each.view) << each.side << ", followed";
        EXPECT_EQ(KRTabBarController().view().frame(), each.view) << each.side << ", from the start";
    }
}

TEST_F(KRTabBarControllerTest, TheBarHeightAndHidingShareTheViewWithTheContent) {
    auto tabs = std::make_shared<KRTabBarController>();
    tabs->setTabBarHeight(49);
    tabs->setControllers({screen("first"), screen("second")});
    // Content and bar share the height of 768: 768 - 49 = 719 for the content, and the bar starts
    // at 719. A height of 60 gives 708 in the same way.
    EXPECT_EQ(tabs->contentView().frame(), ui::Rect(0, 0, 1024, 719));
    EXPECT_EQ(tabs->tabBar()->frame(), ui::Rect(0, 719, 1024, 49));

    tabs->setTabBarHeight(60);
    EXPECT_EQ(tabs->contentView().frame(), ui::Rect(0, 0, 1024, 708));
    EXPECT_EQ(tabs->tabBar()->frame(), ui::Rect(0, 708, 1024, 60));
    EXPECT_EQ(tabs->selectedViewController()->view().frame(), tabs->contentView().bounds());

    tabs->setTabBarHidden(true);
    EXPECT_TRUE(tabs->tabBarHidden());
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_EQ(tabs->contentView().frame(), ui::Rect(0, 0, 1024, 768));
    EXPECT_EQ(tabs->selectedViewController()->view().frame(), ui::Rect(0, 0, 1024, 768)) << "the tab follows";

    tabs->setTabBarHidden(false);
    EXPECT_FALSE(tabs->tabBarHidden());
    // Showing the bar again brings back the 60 set before it was hidden, so hiding must not lose
    // the height: 768 - 60 = 708.
    EXPECT_EQ(tabs->contentView().frame(), ui::Rect(0, 0, 1024, 708));
}

TEST_F(KRTabBarControllerTest, ModalScreensGoThroughTheHolderWhichLeavesOnceTheyAreDismissed) {
    auto first = screen("first"), second = screen("second");
    auto tabs = shownTabs({first, second});
    auto modal = std::make_shared<ui::ViewController>("Modal");

    second->presentModalViewController(modal, true);
    driver.finishAnimations();
    EXPECT_EQ(tabs->modalViewController(), modal.get());
    EXPECT_EQ(second->modalViewController(), modal.get());
    EXPECT_EQ(first->modalViewController(), modal.get()) << "every tab sees the container's modal screen";
    EXPECT_EQ(second->presentedViewController(), nullptr) << "the screen itself presents nothing";
    // The holder's view lies over the container's view, above the bar.
    auto holderView = tabs->view().subviews().back();
    ASSERT_NE(holderView.get(), tabs->tabBar());
    EXPECT_EQ(holderView->frame(), tabs->view().bounds());
    EXPECT_EQ(holderView->backgroundColor(), ui::Color::clear());

    // Dismissed through the first tab though the second one presented it, since the modal screen
    // belongs to the container they share.
    first->dismissModalViewControllerAnimated(true);
    driver.finishAnimations();
    EXPECT_EQ(tabs->modalViewController(), nullptr);
    // holderView is a copy of the shared pointer, so the view can still be examined after the
    // container has let go of it.
    EXPECT_EQ(holderView->superview(), nullptr);
    EXPECT_FALSE(modal->isViewLoaded() && modal->view().superview());

    // A waiting message screen is shown the same way, once nothing modal is up.
    auto message = std::make_shared<ui::ViewController>("Message");
    second->setMessageController(message);
    driver.finishAnimations();
    EXPECT_EQ(tabs->modalViewController(), message.get());
    EXPECT_EQ(second->messageController(), nullptr);
}

TEST_F(KRTabBarControllerTest, TheHolderTurnsToEveryOrientationOnATablet) {
    social::KRModalViewControllerHolder holder;
    for (auto orientation :
         {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::PortraitUpsideDown,
          ui::InterfaceOrientation::LandscapeLeft, ui::InterfaceOrientation::LandscapeRight})
        EXPECT_TRUE(holder.shouldAutorotateToInterfaceOrientation(orientation));
}

TEST_F(KRTabBarControllerTest, ScreensDoNotKeepTheirContainerAlive) {
    auto first = screen("first"), second = screen("second");
    auto tabs = shownTabs({first, second});
    auto item = first->krTabBarItem();
    EXPECT_EQ(first->krTabBarController(), tabs.get());
    // The host's view holds the container's view, so that link is cut before the test gives up its
    // own pointer to the container.
    tabs->view().removeFromSuperview();
    tabs.reset();
    EXPECT_EQ(first->krTabBarController(), nullptr);
    item->sendActionsForControlEvents(ui::TouchDown); // reaches no container
}

} // namespace
