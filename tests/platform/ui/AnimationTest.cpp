/*
 * Tests view animation on simulated time by comparing a view's model values, which take their
 * final state as soon as View::animate returns, with its presentation values, which move as the
 * driver runs time forward. Further tests cover when completions are called and with what flag,
 * how a rotation is interpolated, and that drawing uses the presentation values. Each test works
 * on one box in a window set up by the fixture.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace {

class AnimationTest : public ::testing::Test {
protected:
    testing_support::SimulatedTime time;
    Window window{{200, 200}, 1};
    HeadlessDriver driver{window};
    // A 20 by 20 box at the origin has its center at 10, 10, the starting point for the distances
    // below.
    std::shared_ptr<View> box = std::make_shared<View>(Rect(0, 0, 20, 20));

    void SetUp() override { window.addSubview(box); }
};

} // namespace

TEST_F(AnimationTest, ModelValuesAreFinalAtOnceWhilePresentationMoves) {
    int completions = 0;
    bool finishedFlag = false;
    View::animate(
        1.0,
        [&] {
            box->setAlpha(0);
            box->setCenter({110, 10});
        },
        [&](bool finished) {
            ++completions;
            finishedFlag = finished;
        });
    EXPECT_EQ(box->alpha(), 0);
    EXPECT_EQ(box->center(), (Point{110, 10}));
    EXPECT_TRUE(box->isAnimating());
    EXPECT_EQ(box->presentation().alpha, 1);

    driver.runFor(0.5);
    auto middle = box->presentation();
    EXPECT_NEAR(middle.alpha, 0.5, 0.05); // ease-in-out passes the middle at half time
    // The center moves from 10 to 110, so half of the way is 60.
    EXPECT_NEAR(middle.center.x, 60, 5);
    EXPECT_EQ(completions, 0);

    driver.finishAnimations();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finishedFlag);
    EXPECT_FALSE(box->isAnimating());
    EXPECT_EQ(box->presentation().center, (Point{110, 10}));
}

TEST_F(AnimationTest, EaseInOutIsSlowAtBothEnds) {
    View::animate(1.0, [&] { box->setCenter({110, 10}); });
    driver.runFor(0.1);
    // Taking off the starting 10 leaves the distance covered out of a total of 100.
    double early = box->presentation().center.x - 10;
    // Brings the time to 0.1 + 0.4 = 0.5, half of the duration.
    driver.runFor(0.4);
    double middle = box->presentation().center.x - 10;
    EXPECT_LT(early, 5); // linear would be 10
    EXPECT_GT(middle, 45);
    driver.finishAnimations();
}

TEST_F(AnimationTest, ALaterAnimationTakesOverFromWhereTheViewIs) {
    std::vector<bool> outcomes;
    View::animate(
        1.0, [&] { box->setAlpha(0); }, [&](bool finished) { outcomes.push_back(finished); });
    driver.runFor(0.5);
    double reached = box->presentation().alpha;
    View::animate(
        1.0, [&] { box->setAlpha(1); }, [&](bool finished) { outcomes.push_back(finished); });
    // The first completion is called with false as soon as the second animation takes over the
    // same property, not when its own second would have ended.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0]);
    // The new animation starts from the value on screen. Starting from the old model value, 0,
    // would make the box jump.
    EXPECT_NEAR(box->presentation().alpha, reached, 0.02);
    driver.finishAnimations();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[1]);
    EXPECT_EQ(box->alpha(), 1);
}

TEST_F(AnimationTest, ARotationTurnsWithoutShrinking) {
    box->setAnchorPoint({0.5, 1}); // a clock hand turns about its foot
    View::animate(1.0, [&] { box->setTransform(AffineTransform::rotation(M_PI / 2)); });
    driver.runFor(0.5);
    auto turning = box->presentation().transform;
    // The vector (a, b) of a pure rotation has length 1 at every angle. Blending the matrices
    // entry by entry would give (0.5, 0.5) halfway, with length 0.71, and the box would shrink on
    // its way.
    EXPECT_NEAR(std::hypot(turning.a, turning.b), 1, 1e-6);
    EXPECT_NEAR(std::atan2(turning.b, turning.a), M_PI / 4, 0.1);
    driver.finishAnimations();
}

TEST_F(AnimationTest, NothingChangedStillCompletesOnTheNextTurn) {
    int completions = 0;
    View::animate(
        1.0, [] {}, [&](bool finished) { completions += finished ? 1 : 100; });
    EXPECT_EQ(completions, 0);
    // Runs the loop without moving the time forward, so the completion does not wait for the
    // duration of 1 second.
    driver.runFor(0);
    EXPECT_EQ(completions, 1);
}

TEST_F(AnimationTest, DrawingShowsTheMotion) {
    box->setBackgroundColor(Color::whiteColor());
    // Draws the box at its start first, so the next drawing also has to clear the place it left.
    window.display();
    View::animate(1.0, [&] { box->setCenter({190, 10}); });
    driver.runFor(0.5);
    window.display();
    // Halfway: the box is near the middle of its path, and neither at the start nor the end.
    EXPECT_GT(window.backingImage().pixel(100, 10).red, 0.9);
    EXPECT_LT(window.backingImage().pixel(5, 10).red, 0.1);
    EXPECT_LT(window.backingImage().pixel(195, 10).red, 0.1);
    driver.finishAnimations();
    window.display();
    EXPECT_GT(window.backingImage().pixel(195, 10).red, 0.9);
}

TEST_F(AnimationTest, DisabledAnimationsChangeAtOnce) {
    // The switch is static and applies to every view, so it is turned back on before the checks;
    // left off, it would carry over into the tests that follow.
    View::setAnimationsEnabled(false);
    View::animate(1.0, [&] { box->setAlpha(0.2); });
    View::setAnimationsEnabled(true);
    EXPECT_FALSE(box->isAnimating());
    EXPECT_EQ(box->presentation().alpha, 0.2);
}
