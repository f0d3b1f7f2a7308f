/*
 * Checks how the custom navigation controller answers questions about rotation and how screens
 * find the containers they sit in. Rotation questions go to the top screen, so the answers change
 * with each push and pop. Container lookups climb from a screen to its navigation controller and
 * from there to the tab bar controller. Links are made when a screen becomes the root, when a
 * pushed screen first asks, or when the tab bar controller receives its controllers, so the order
 * of calls in the tests matters.
 */
#include "social/tabbar/KRNavigationController.h"

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "social/screens/KRViewController.h"
#include "social/tabbar/KRTabBarController.h"
#include "social/tabbar/KRTabBarItem.h"

#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

using social::KRNavigationController;
using social::KRTabBarController;
using social::KRTabBarItem;
using social::KRViewController;

namespace {

// Turns an orientation into its place in a mask, so that several can be joined with | and compared
// with supportedInterfaceOrientations: an orientation numbered 3 gives 8.
constexpr unsigned bit(ui::InterfaceOrientation orientation) {
    return 1u << static_cast<unsigned>(orientation);
}
constexpr unsigned portraitOnly = bit(ui::InterfaceOrientation::Portrait);
constexpr unsigned everyOrientation =
    bit(ui::InterfaceOrientation::Portrait) | bit(ui::InterfaceOrientation::PortraitUpsideDown) |
    bit(ui::InterfaceOrientation::LandscapeLeft) | bit(ui::InterfaceOrientation::LandscapeRight);

// A platform screen, which turns only to portrait.
std::shared_ptr<ui::ViewController> portraitScreen() {
    return std::make_shared<ui::ViewController>("PortraitScreen");
}

// A screen of the custom base: it turns to all four orientations and, unlike the platform screen
// above, can hold a link to its parent.
std::shared_ptr<KRViewController> screen() {
    return std::make_shared<KRViewController>("Screen");
}

class KRNavigationControllerTest : public testing::Test {
protected:
    // The main screen is shared by the whole process, so each test sets it to the landscape size
    // that the window has too.
    KRNavigationControllerTest() { ui::Screen::main().setBounds({0, 0, 1024, 768}); }

    testing_support::SimulatedTime time;
    ui::Window window{{1024, 768}, 1};
};

TEST_F(KRNavigationControllerTest, TurnsAsItsTopScreenDoes) {
    auto navigation = KRNavigationController::withRootViewController(screen());
    window.setRootViewController(navigation);
    EXPECT_EQ(navigation->supportedInterfaceOrientations(), everyOrientation);
    EXPECT_TRUE(navigation->shouldAutorotate());

    navigation->pushViewController(portraitScreen(), false);
    // Higher than wide, so the interface already stands in the one orientation the new top screen
    // allows and has no turn left to make.
    window.resize({768, 1024});
    EXPECT_EQ(navigation->supportedInterfaceOrientations(), portraitOnly);
    EXPECT_FALSE(navigation->shouldAutorotate()) << "portrait already";

    // The root is on top again and answers for itself; nothing of the popped screen's mask
    // remains.
    navigation->popViewController(false);
    EXPECT_EQ(navigation->supportedInterfaceOrientations(), everyOrientation);

    // Without a top screen there is nobody to ask: the mask is 0 and turning is refused.
    auto empty = std::make_shared<KRNavigationController>();
    EXPECT_EQ(empty->supportedInterfaceOrientations(), 0u);
    EXPECT_FALSE(empty->shouldAutorotate());
}

TEST_F(KRNavigationControllerTest, BecomesTheParentOfAScreenOfTheScreenBaseAtItsRoot) {
    auto root = screen();
    auto navigation = KRNavigationController::withRootViewController(root);
    // Set by withRootViewController itself, without a lookup first; a pushed screen gets its link
    // only when it asks.
    EXPECT_EQ(root->krParentViewController().get(), navigation.get());
    EXPECT_EQ(navigation->krParentViewController(), nullptr);
    EXPECT_EQ(navigation->topViewController(), root.get());

    // A platform screen has no parent to set; it is still the root.
    auto plain = KRNavigationController::withRootViewController(portraitScreen());
    EXPECT_EQ(plain->viewControllers().size(), 1u);
    EXPECT_EQ(plain->krTabBarController(), nullptr);
}

TEST_F(KRNavigationControllerTest, ScreensFindTheirCustomContainers) {
    auto tabs = std::make_shared<KRTabBarController>();
    // One screen sits directly in a tab, while the other two reach the tab bar only through the
    // navigation controller.
    auto direct = screen(), root = screen(), pushed = screen();
    direct->setKrTabBarItem(std::make_shared<KRTabBarItem>());
    auto navigation = KRNavigationController::withRootViewController(root);
    navigation->setKrTabBarItem(std::make_shared<KRTabBarItem>());
    navigation->pushViewController(pushed, false);

    // A pushed screen has no parent until it asks: its navigation controller becomes it.
    EXPECT_EQ(pushed->krParentViewController(), nullptr);
    // This lookup also sets the parent, so the null check must stay before it and the parent check
    // after it.
    EXPECT_EQ(pushed->krNavigationController(), navigation.get());
    EXPECT_EQ(pushed->krParentViewController().get(), navigation.get());
    EXPECT_EQ(pushed->krTabBarController(), nullptr) << "not in a tab yet";

    // The pushed screen has just been told it is in no tab bar. It must get the new answer below,
    // so a null result may not be remembered.
    tabs->setControllers({direct, navigation});
    EXPECT_EQ(navigation->krTabBarController(), tabs.get());
    EXPECT_EQ(direct->krTabBarController(), tabs.get());
    EXPECT_EQ(direct->krNavigationController(), nullptr);
    for (auto* each : {root.get(), pushed.get()}) {
        EXPECT_EQ(each->krNavigationController(), navigation.get());
        EXPECT_EQ(each->krTabBarController(), tabs.get());
    }

    // The platform's own navigation controller and no container at all give nothing.
    auto inPlatform = screen();
    // This container is of the platform's type, so the lookup for the custom type passes it over.
    // The variable keeps it alive while its screen is asked.
    auto platform = std::make_shared<ui::NavigationController>(inPlatform);
    auto alone = screen();
    for (auto* each : {inPlatform.get(), alone.get()}) {
        EXPECT_EQ(each->krNavigationController(), nullptr);
        EXPECT_EQ(each->krTabBarController(), nullptr);
        EXPECT_EQ(each->krParentViewController(), nullptr);
        EXPECT_EQ(each->modalViewController(), nullptr);
    }
}

} // namespace
