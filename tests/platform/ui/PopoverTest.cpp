/*
 * Presents a PopoverController from rectangles in a headless window and checks where it stands,
 * which way its arrow points and how it closes. Two logs are kept apart: the content screen
 * records its appearance in the fixture's list, and the delegate records what it is asked and told
 * in its own. A touch outside goes through the delegate, while a dismissal by code or the release
 * of the controller does not.
 */
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessControls.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/PopoverControllerDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/RecordingScreen.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace {

using ui_test::RecordingScreen;

// Answers with allows and logs both calls, so a refusal shows as a question without a "did
// dismiss" after it.
struct Owner : PopoverControllerDelegate {
    bool allows = true;
    std::vector<std::string> calls;
    bool popoverControllerShouldDismissPopover(PopoverController&) override {
        calls.push_back("should dismiss");
        return allows;
    }
    void popoverControllerDidDismissPopover(PopoverController&) override { calls.push_back("did dismiss"); }
};

class PopoverTest : public ::testing::Test {
protected:
    PopoverTest() {
        screen = std::make_shared<View>(window.bounds());
        window.addSubview(screen);
        popover = std::make_shared<PopoverController>(std::make_shared<RecordingScreen>("Content", calls));
        popover->setPopoverContentSize({300, 200});
        popover->setDelegate(&owner);
    }

    testing_support::SimulatedTime time;
    Window window{{1024, 768}, 1};
    HeadlessDriver driver{window};
    std::shared_ptr<View> screen;
    std::vector<std::string> calls;
    // Declared before popover, which is given its address as delegate, so it is destroyed after
    // the fixture's reference to the popover.
    Owner owner;
    std::shared_ptr<PopoverController> popover;
};

} // namespace

TEST_F(PopoverTest, TheArrowPointsAtTheRectangleFromTheFirstAllowedSideThatFits) {
    const double arrow = 26 / std::sqrt(2.0); // how far the arrow reaches out of the frame
    struct Case {
        Rect anchor;
        unsigned allowed;
        unsigned side;
        Point bodyCenter; // of the frame without its arrow
    };
    // The body is the content of 300 by 200 with 8 on each side, so half of it is 158 by 108. In
    // the first case the rectangle's middle is at x 77, which would put the left edge at -81; the
    // body is held 10 from the window's edge, giving 10 + 158 = 168. In the third, 200 points are
    // free above and below, less than the 216 of the body alone.
    for (const auto& each : {
             // Room below: the popover hangs under the rectangle, centred on it.
             Case{{0, 0, 154, 130}, PopoverArrowAny, PopoverArrowUp, {168, 130 + arrow + 108}},
             // Near the bottom with only the downward arrow: it stands above.
             Case{{0, 700, 200, 10}, PopoverArrowDown, PopoverArrowDown, {168, 700 - arrow - 108}},
             // No room below or above: beside it.
             Case{{300, 200, 40, 368},
                  PopoverArrowUp | PopoverArrowDown | PopoverArrowLeft,
                  PopoverArrowLeft,
                  {340 + arrow + 158, 384}},
             // No arrow: centred on the rectangle.
             Case{{400, 300, 200, 100}, PopoverArrowNone, PopoverArrowNone, {500, 350}},
         }) {
        popover->presentFromRect(each.anchor, *screen, each.allowed, false);
        EXPECT_EQ(popover->arrowDirection(), each.side);
        View& content = popover->contentViewController().view();
        // Grows the content by 8 on each side to get the body, in window coordinates and without
        // the arrow.
        Rect body = content.convertRectToView(content.bounds(), nullptr).insetBy(-8, -8);
        EXPECT_NEAR(body.midX(), each.bodyCenter.x, 1) << each.side;
        EXPECT_NEAR(body.midY(), each.bodyCenter.y, 1) << each.side;
        EXPECT_EQ(content.frame().size, (Size{300, 200}));
        // The same controller is presented again in the next pass, so it is closed first, without
        // an animation to wait for.
        popover->dismiss(false);
    }
    // Kept inside the window: a rectangle at the right edge.
    popover->presentFromRect({1000, 50, 24, 20}, *screen, PopoverArrowUp, false);
    // The window is 1024 wide and the margin is 10.
    EXPECT_LE(popover->popoverView()->frame().maxX(), 1014);
}

TEST_F(PopoverTest, ATouchOutsideClosesItWhenTheDelegateAllowsAndNothingBehindIsTouched) {
    auto behind = std::make_shared<Button>(Rect(900, 700, 100, 50));
    int pressed = 0;
    behind->addAction(TouchUpInside, [&](Control&) { ++pressed; });
    screen->addSubview(behind);
    popover->presentFromRect({0, 0, 154, 130}, *screen, PopoverArrowAny, true);
    // Both calls have arrived although the presentation is animated and no animation has been run.
    EXPECT_EQ(calls, (std::vector<std::string>{"Content will appear", "Content did appear"}));
    EXPECT_TRUE(popover->isPopoverVisible());

    owner.allows = false;
    // This is the middle of the button behind. The touch asks the delegate, is refused, and still
    // does not reach the button.
    driver.tap({950, 725});
    EXPECT_EQ(owner.calls, std::vector<std::string>{"should dismiss"});
    EXPECT_TRUE(popover->isPopoverVisible());

    owner.allows = true;
    HeadlessControls::tapOutsidePopover(driver, *popover);
    // The delegate is told as soon as the popover starts to close, whereas the content's "did
    // disappear" is checked after the animation.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"should dismiss", "should dismiss", "did dismiss"}));
    EXPECT_FALSE(popover->isPopoverVisible());
    driver.finishAnimations();
    EXPECT_EQ(calls.back(), "Content did disappear");
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(window.subviews().size(), 1u); // only the screen is left
    // The same point as before now presses the button, which shows that nothing is left lying over
    // the screen.
    driver.tap({950, 725});
    EXPECT_EQ(pressed, 1);
}

TEST_F(PopoverTest, TheOwnerClosesItOrLetsItGoWithoutTheDelegateBeingTold) {
    popover->presentFromRect({0, 0, 154, 130}, *screen, PopoverArrowAny, false);
    popover->dismiss(true);
    driver.finishAnimations();
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(calls.back(), "Content did disappear");

    popover->presentFromRect({0, 0, 154, 130}, *screen, PopoverArrowAny, false);
    // The screen and two views that the popover adds.
    EXPECT_EQ(window.subviews().size(), 3u);
    // Being on screen does not keep the controller alive: dropping this reference takes both of
    // its views out of the window.
    popover.reset();
    EXPECT_EQ(window.subviews().size(), 1u);
}

TEST_F(PopoverTest, ReplacedContentTakesThePlaceOfTheOld) {
    popover->presentFromRect({0, 0, 154, 130}, *screen, PopoverArrowAny, false);
    // Taken before the exchange, to compare with the frame of the new content.
    Rect place = popover->contentViewController().view().frame();
    calls.clear();
    auto picker = std::make_shared<RecordingScreen>("Photos", calls);
    popover->setContentViewController(picker, false);
    // The old content is finished with before the new one is told anything.
    EXPECT_EQ(calls, (std::vector<std::string>{"Content will disappear", "Content did disappear",
                                               "Photos will appear", "Photos did appear"}));
    EXPECT_EQ(picker->view().frame(), place);
    EXPECT_EQ(picker->view().superview(), popover->popoverView());
}
