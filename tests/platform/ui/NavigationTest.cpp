/*
 * Drives a NavigationController in a headless window and checks its stack, its bar, the frames of
 * its screens and the order in which screens are told that they appear and disappear. Recording
 * screens write those calls into one shared list, which tests clear between steps. The stack and
 * the bar change as soon as a push or pop is made, while an animated slide delays the "did" calls
 * until the driver finishes the animations. A popped screen is released on a later turn of the
 * loop, so tests run the driver before they check that it is gone.
 */
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ContainerViewController.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/RecordingScreen.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

using Screen = ui_test::RecordingScreen;

// Members are built in the order they are declared: simulated time comes before the window, and
// the driver follows the window it refers to.
class NavigationTest : public ::testing::Test {
protected:
    // The new screen logs into calls under this name, which also serves as its class name and its
    // title in the bar.
    std::shared_ptr<Screen> screen(const std::string& name) { return std::make_shared<Screen>(name, calls); }
    // Clears the list last, so a test does not see the calls made while the root came on screen.
    void showRoot() {
        navigation = std::make_shared<NavigationController>(screen("Options"));
        window.setRootViewController(navigation);
        window.layoutIfNeeded();
        calls.clear();
    }

    testing_support::SimulatedTime time;
    Window window{{768, 1024}, 1};
    HeadlessDriver driver{window};
    std::vector<std::string> calls;
    std::shared_ptr<NavigationController> navigation;
};

} // namespace

TEST_F(NavigationTest, PushAndPopSlideScreensAndTellThemAsTheyComeAndGo) {
    showRoot();
    ViewController& root = *navigation->topViewController();
    // The bar takes 44 of the 1024 points. The origin is 0 because the frame is relative to the
    // view that holds the screen, not to the window.
    EXPECT_EQ(root.view().frame(), Rect(0, 0, 768, 1024 - 44));
    EXPECT_EQ(root.navigationController(), navigation.get());
    EXPECT_EQ(navigation->navigationBar().titleLabel().text(), "Options");
    EXPECT_EQ(navigation->navigationBar().backButton(), nullptr);

    auto modes = screen("Modes");
    navigation->pushViewController(modes, true);
    EXPECT_EQ(navigation->topViewController(), modes.get()); // at once
    EXPECT_EQ(navigation->navigationBar().titleLabel().text(), "Modes");
    ASSERT_NE(navigation->navigationBar().backButton(), nullptr);
    EXPECT_EQ(navigation->navigationBar().backButton()->currentTitle(), "Options");
    // The "did" calls are still missing here, since the slide has not run yet.
    EXPECT_EQ(calls, (std::vector<std::string>{"Options will disappear", "Modes will appear"}));
    EXPECT_TRUE(modes->view().isAnimating());
    EXPECT_EQ(root.view().window(), &window); // both show while they slide
    driver.finishAnimations();
    EXPECT_EQ(calls, (std::vector<std::string>{"Options will disappear", "Modes will appear",
                                               "Options did disappear", "Modes did appear"}));
    EXPECT_EQ(root.view().window(), nullptr);
    EXPECT_EQ(modes->view().frame(), Rect(0, 0, 768, 1024 - 44));

    // The back button pops; the popped screen lives on until the next turn of the loop.
    calls.clear();
    // With the test's own reference dropped, the navigation controller decides how long the screen
    // lives, and the weak pointer can watch it.
    std::weak_ptr<Screen> popped = modes;
    modes.reset();
    driver.tap(*navigation->navigationBar().backButton());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    // The stack is already down to one screen, yet the object must survive the tap that popped it.
    EXPECT_FALSE(popped.expired());
    driver.finishAnimations();
    // Gives the loop a turn in which the popped screen is let go.
    driver.runFor(0.1);
    EXPECT_TRUE(popped.expired());
    EXPECT_EQ(calls, (std::vector<std::string>{"Modes will disappear", "Options will appear",
                                               "Modes did disappear", "Options did appear"}));
    EXPECT_EQ(navigation->popViewController(false), nullptr); // never the root
}

TEST_F(NavigationTest, PopToRootAndSettingTheWholeStack) {
    showRoot();
    navigation->pushViewController(screen("Modes"), false);
    navigation->pushViewController(screen("Sensitivity"), true);
    // Starts while the slide of Sensitivity is still under way, so the stack must end with four
    // screens and no slide left half done.
    navigation->pushViewController(screen("Units"), true); // the slide before ends at once
    driver.finishAnimations();
    EXPECT_EQ(navigation->viewControllers().size(), 4u);
    calls.clear();
    auto popped = navigation->popToRootViewController(false);
    // The popped screens come bottom to top, so the last one is Units, which was showing. Modes
    // and Sensitivity were covered and get no calls; the list below names just the screen that
    // leaves and the one that returns.
    ASSERT_EQ(popped.size(), 3u);
    EXPECT_EQ(popped.back()->className(), "Units");
    EXPECT_EQ(calls, (std::vector<std::string>{"Units will disappear", "Options will appear",
                                               "Units did disappear", "Options did appear"}));

    // A tab's saved stack takes the whole place; its top slides in as a new screen.
    calls.clear();
    auto shop = screen("Shop"), details = screen("Details");
    // Shop lies under Details and is not told that it appears, but it already supplies the title
    // of the back button.
    navigation->setViewControllers({shop, details}, false);
    EXPECT_EQ(navigation->topViewController(), details.get());
    EXPECT_EQ(details->parentViewController(), navigation.get());
    EXPECT_EQ(calls, (std::vector<std::string>{"Options will disappear", "Details will appear",
                                               "Options did disappear", "Details did appear"}));
    EXPECT_EQ(navigation->navigationBar().backButton()->currentTitle(), "Shop");
    navigation->setViewControllers({shop}, false);
    EXPECT_EQ(shop->view().superview()->window(), &window);
    // Shop is now the bottom of the stack, so there is nothing to go back to.
    EXPECT_EQ(navigation->navigationBar().backButton(), nullptr);
}

TEST_F(NavigationTest, ItemsPutTheirButtonsAndTitleInTheBar) {
    showRoot();
    auto settings = screen("Settings");
    auto menu = std::make_shared<Button>(Rect(0, 0, 80, 30));
    menu->setTitle("Menu");
    int done = 0;
    // This item wraps a ready-made view, and the bar must show that same button. The item on the
    // right is made from a title and a callback, so the bar supplies its view.
    settings->navigationItem().setLeftBarButtonItem(std::make_shared<BarButtonItem>(menu));
    settings->navigationItem().setRightBarButtonItem(
        std::make_shared<BarButtonItem>("Done", BarButtonItem::Style::Done, [&] { ++done; }));
    navigation->pushViewController(settings, false);
    NavigationBar& bar = navigation->navigationBar();
    EXPECT_EQ(bar.leftView(), menu.get());
    EXPECT_EQ(bar.backButton(), nullptr); // a left button takes the back button's place
    // The button keeps its size of 80 by 30, stands 5 from the left edge and is centred in the
    // 44-point bar: (44 - 30) / 2 = 7.
    EXPECT_EQ(menu->frame(), Rect(5, 7, 80, 30));
    ASSERT_NE(bar.rightView(), nullptr);
    EXPECT_EQ(bar.rightView()->frame().maxX(), 768 - 5);
    // Half of 768: the title is centred in the whole bar, not in the space between the two
    // buttons.
    EXPECT_NEAR(bar.titleLabel().frame().midX(), 384, 1);
    driver.tap(*bar.rightView());
    EXPECT_EQ(done, 1);

    // Changes to the top screen's item show at once.
    settings->navigationItem().setTitle("Réglages");
    // Taking the left button away brings the back button back, because there is still a screen
    // below this one.
    settings->navigationItem().setLeftBarButtonItem(nullptr);
    EXPECT_EQ(bar.titleLabel().text(), "Réglages");
    ASSERT_NE(bar.backButton(), nullptr);
    settings->navigationItem().setHidesBackButton(true);
    EXPECT_EQ(bar.backButton(), nullptr);
}

TEST_F(NavigationTest, TheBarHidesAndTheContentTakesItsPlace) {
    showRoot();
    ViewController& root = *navigation->topViewController();
    navigation->setNavigationBarHidden(true, true);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // Converting to a null view gives window coordinates. The content has its full height before
    // the animation is finished, whereas the bar view is checked for being hidden after it.
    EXPECT_EQ(root.view().convertRectToView(root.view().bounds(), nullptr), Rect(0, 0, 768, 1024));
    driver.finishAnimations();
    EXPECT_TRUE(navigation->navigationBar().isHidden());
    navigation->setNavigationBarHidden(false, false);
    EXPECT_FALSE(navigation->navigationBar().isHidden());
    // The content starts below the bar again and loses its height: 1024 - 44 = 980.
    EXPECT_EQ(root.view().convertRectToView(root.view().bounds(), nullptr), Rect(0, 44, 768, 980));
}

TEST_F(NavigationTest, BarLooksByStyleImageAndTheProgramsOwnDrawing) {
    showRoot();
    NavigationBar& bar = navigation->navigationBar();
    // Takes a fresh snapshot on each call. The point lies inside the 44-point bar and 84 points
    // left of the middle of the title, so it shows the bar's background.
    auto pixel = [&] { return window.snapshot()->pixel(300, 30); };
    bar.setBarStyle(NavigationBar::Style::Black);
    EXPECT_TRUE(ui_test::near(pixel(), Color::rgba(0.1, 0.1, 0.1), 0.03));
    bar.setTintColor(Color::rgba(0.2, 0.5, 0.2));
    EXPECT_TRUE(ui_test::near(pixel(), Color::rgba(0.2, 0.5, 0.2), 0.03));
    // The image covers the tint set before it, so the pixel turns from green to nearly white.
    bar.setBackgroundImage(Image::named("tabl.png", 1)->stretchable(10, 10));
    EXPECT_TRUE(ui_test::near(pixel(), Color::whiteColor(), 0.1));
    bar.setBackgroundImage(nullptr);
    // The drawer is static and belongs to no single bar, so the bar is told below to draw itself
    // again.
    NavigationBar::setDrawer([](NavigationBar& each, GraphicsContext& context, const Rect&) {
        context.fillRect(each.bounds(), Color::rgba(0.9, 0.6, 0.1));
    });
    bar.setNeedsDisplay();
    EXPECT_TRUE(ui_test::near(pixel(), Color::rgba(0.9, 0.6, 0.1), 0.02));
    // Without this, bars in later tests would still be drawn by the lambda above.
    NavigationBar::setDrawer(nullptr);
}

namespace {

// A screen whose own button pops it (and then reads its own members).
class Closing : public ViewController {
public:
    Closing() : ViewController("Closing") {}
    void viewDidLoad() override {
        auto closeButton = std::make_shared<Button>(Rect(10, 10, 100, 40));
        closeButton->addAction(TouchUpInside, [this](Control&) {
            // Reached through the controller before the pop, since the pop takes this screen off
            // the stack.
            navigationController()->popViewController(false);
            closedTitle = title(); // still alive: it goes on the next turn
        });
        view().addSubview(closeButton);
        button = closeButton.get();
    }
    // Not owned: the view holds the button, so the pointer is good for as long as that view keeps
    // it. It is null until the view has loaded.
    Button* button = nullptr;
    std::string closedTitle;
};

} // namespace

TEST_F(NavigationTest, AScreenMayPopItselfFromItsOwnButton) {
    showRoot();
    auto closing = std::make_shared<Closing>();
    closing->setTitle("Help");
    navigation->pushViewController(closing, false);
    // Usable after the reset because the stack still owns the screen. It must not be touched once
    // the loop has run, when the object is gone.
    Closing* raw = closing.get();
    std::weak_ptr<Closing> watched = closing;
    closing.reset();
    driver.tap(*raw->button);
    EXPECT_EQ(raw->closedTitle, "Help");
    driver.runFor(0.1);
    EXPECT_TRUE(watched.expired());
}

TEST_F(NavigationTest, AContainerShowsChildrenAndPassesItsAppearanceOnToThem) {
    auto container = std::make_shared<ContainerViewController>("Tabs");
    auto alarm = screen("Alarm"), statistics = screen("Statistics");
    container->showChild(alarm, container->view(), {0, 0, 768, 960});
    // A child's appearance follows that of its container, so the calls come when the container
    // becomes the window's root.
    EXPECT_TRUE(calls.empty()); // not on screen yet
    window.setRootViewController(container);
    EXPECT_EQ(calls, (std::vector<std::string>{"Alarm will appear", "Alarm did appear"}));
    calls.clear();
    // Removing a visible child completes both of its calls before the next child is shown, so the
    // two pairs do not mix.
    container->removeChild(*alarm);
    container->showChild(statistics, container->view(), {0, 0, 768, 960});
    EXPECT_EQ(calls, (std::vector<std::string>{"Alarm will disappear", "Alarm did disappear",
                                               "Statistics will appear", "Statistics did appear"}));
    EXPECT_EQ(alarm->parentViewController(), nullptr);
    EXPECT_EQ(statistics->parentViewController(), container.get());
}
