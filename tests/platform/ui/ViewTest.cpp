/*
 * Checks the basics of a view: its geometry, the order of subviews, lookup by tag, resizing with
 * the superview, hit testing, damage and drawing. Geometry and tree tests work on views in no
 * window, whereas damage and drawing need one, made at scale 1 so that points and pixels agree.
 * Changes gather as pending damage until display() redraws those regions and clears them, so the
 * damage test displays once before it measures.
 */
#include "platform/ui/View.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace {

std::shared_ptr<View> coloured(const Rect& frame, Color color) {
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(color);
    return view;
}

} // namespace

TEST(ViewTest, FrameCenterBoundsAndAnchorAgree) {
    View view(Rect(10, 20, 100, 50));
    // Half the size added to the origin: 10 + 50 and 20 + 25.
    EXPECT_EQ(view.center(), (Point{60, 45}));
    EXPECT_EQ(view.bounds(), Rect(0, 0, 100, 50));
    view.setAnchorPoint({0.5, 1});
    // The center stays at (60, 45) while the anchor moves to the bottom edge, so the top is at 45
    // - 50 = -5.
    EXPECT_EQ(view.frame(), Rect(10, -5, 100, 50)); // the center now names the bottom edge
    view.setAnchorPoint({0.5, 0.5});
    view.setTransform(AffineTransform::rotation(M_PI / 2));
    // The frame is the box around the turned view, so width and height swap. Sine and cosine are
    // not exact, hence the small tolerances.
    Rect turned = view.frame();
    EXPECT_NEAR(turned.width(), 50, 1e-9);
    EXPECT_NEAR(turned.height(), 100, 1e-9);
    EXPECT_NEAR(turned.midX(), 60, 1e-9);
    view.setTransform({});
    view.setBounds(Rect(0, 0, 40, 40));
    // New bounds keep the center at (60, 45), so the origin becomes 60 - 20 and 45 - 20.
    EXPECT_EQ(view.frame(), Rect(40, 25, 40, 40));
}

TEST(ViewTest, SubviewOrderOperations) {
    auto parent = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
    parent->addSubview(a);
    parent->addSubview(b);
    parent->insertSubviewBelow(c, *a);
    // Lists the subviews from back to front; whatever is neither a nor b counts as c.
    auto order = [&] {
        std::string names;
        for (auto& each : parent->subviews())
            names += each == a ? 'a' : each == b ? 'b' : 'c';
        return names;
    };
    EXPECT_EQ(order(), "cab");
    parent->bringSubviewToFront(*c);
    EXPECT_EQ(order(), "abc");
    // The view is already a subview, so this moves it and must not add it a second time.
    parent->insertSubviewAbove(a, *b);
    EXPECT_EQ(order(), "bac");
    parent->sendSubviewToBack(*c);
    EXPECT_EQ(order(), "cba");
    auto other = std::make_shared<View>();
    other->addSubview(b); // moving takes it out of its old superview
    EXPECT_EQ(order(), "ca");
    EXPECT_EQ(b->superview(), other.get());
    a->removeFromSuperview();
    EXPECT_EQ(order(), "c");
    EXPECT_EQ(a->superview(), nullptr);
}

TEST(ViewTest, ViewWithTagSearchesDepthFirst) {
    auto root = std::make_shared<View>();
    auto first = std::make_shared<View>(), nested = std::make_shared<View>(),
         second = std::make_shared<View>();
    first->setTag(5);
    nested->setTag(7);
    second->setTag(7);
    first->addSubview(nested);
    root->addSubview(first);
    root->addSubview(second);
    // Both nested and second carry tag 7. The search goes down into first before it looks at
    // second, so the deeper view wins.
    EXPECT_EQ(root->viewWithTag(7), nested.get());
    EXPECT_EQ(root->viewWithTag(5), first.get());
    EXPECT_EQ(root->viewWithTag(9), nullptr);
}

TEST(ViewTest, FlexibleWidthFollowsTheSuperview) {
    struct Case {
        unsigned mask;
        Rect expected;
    };
    // The parent grows by 100. A flexible width takes it all (80 to 180), a flexible left margin
    // moves the child (10 to 110), and two flexible margins, both 10 to begin with, take 50 each,
    // giving x 60.
    for (auto [mask, expected] :
         {Case{FlexibleWidth, Rect(10, 10, 180, 20)}, Case{FlexibleLeftMargin, Rect(110, 10, 80, 20)},
          Case{FlexibleLeftMargin | FlexibleRightMargin, Rect(60, 10, 80, 20)},
          Case{AutoresizingNone, Rect(10, 10, 80, 20)}}) {
        auto parent = std::make_shared<View>(Rect(0, 0, 100, 100));
        auto child = std::make_shared<View>(Rect(10, 10, 80, 20));
        child->setAutoresizingMask(mask);
        parent->addSubview(child);
        // The mask acts when the parent's size changes, so the child must be added before this.
        parent->setFrame(Rect(0, 0, 200, 100));
        EXPECT_EQ(child->frame(), expected) << mask;
    }
}

TEST(ViewTest, HitTestingFindsTheDeepestTouchableView) {
    auto root = std::make_shared<View>(Rect(0, 0, 200, 200));
    auto panel = std::make_shared<View>(Rect(50, 50, 100, 100));
    auto inner = std::make_shared<View>(Rect(10, 10, 20, 20));
    panel->addSubview(inner);
    root->addSubview(panel);
    // In the root's coordinates inner covers 60 to 80 both ways, since its origin is added to the
    // panel's.
    EXPECT_EQ(root->hitTest({65, 65}), inner.get());
    EXPECT_EQ(root->hitTest({100, 100}), panel.get());
    EXPECT_EQ(root->hitTest({10, 10}), root.get());
    inner->setUserInteractionEnabled(false);
    // A view that takes no touches lets them fall to the view behind it, here its parent.
    EXPECT_EQ(root->hitTest({65, 65}), panel.get());
    panel->setHidden(true);
    // Hiding the panel takes its whole subtree out of the search.
    EXPECT_EQ(root->hitTest({65, 65}), root.get());
    panel->setHidden(false);
    // A half turn about the panel's centre moves its corner to the opposite side.
    panel->setTransform(AffineTransform::rotation(M_PI));
    inner->setUserInteractionEnabled(true);
    // The panel turns about (100, 100), so inner's middle goes from (70, 70) to (130, 130).
    EXPECT_EQ(root->hitTest({130, 130}), inner.get());
    // A null source stands here for the root's coordinates. The point is inner's middle, (10, 10)
    // in its own space, whichever way it is turned.
    Point local = inner->convertPointFromView({130, 130}, nullptr);
    EXPECT_NEAR(local.x, 10, 1e-9);
    EXPECT_NEAR(local.y, 10, 1e-9);
}

TEST(ViewTest, OnlyTheChangedRegionIsDamaged) {
    Window window({200, 100}, 1);
    auto left = coloured(Rect(0, 0, 100, 100), Color::rgba(1, 0, 0));
    auto right = coloured(Rect(100, 0, 100, 100), Color::rgba(0, 0, 1));
    auto spot = coloured(Rect(20, 20, 10, 10), Color::rgba(0, 1, 0)); // (120, 20) in the window
    window.addSubview(left);
    window.addSubview(right);
    right->addSubview(spot);
    // Draws the first contents, so that damage found later comes from the changes below alone.
    window.display();
    EXPECT_FALSE(window.needsDisplay());

    spot->setBackgroundColor(Color::rgba(0, 1, 0)); // the same value: nothing to do
    EXPECT_FALSE(window.needsDisplay());

    spot->setBackgroundColor(Color::rgba(1, 1, 0));
    ASSERT_EQ(window.pendingDamage().size(), 1u);
    Rect damaged = window.pendingDamage()[0];
    // The spot is 10 wide; the limit of 12 allows a pixel of margin on either side.
    EXPECT_LE(damaged.width(), 12);
    EXPECT_TRUE(damaged.contains({125, 25}));
    auto redrawn = window.display();
    ASSERT_EQ(redrawn.size(), 1u);
    EXPECT_TRUE(ui_test::near(window.backingImage().pixel(125, 25), Color::rgba(1, 1, 0)));
    EXPECT_TRUE(ui_test::near(window.backingImage().pixel(50, 50), Color::rgba(1, 0, 0)));

    // Moving a view damages where it was and where it goes.
    spot->setCenter({75, 75}); // (175, 75) in the window
    // The damage may come as one region or several, so their union is tested. The empty starting
    // rectangle must add nothing, or the union would reach back to the window's corner and take in
    // (50, 50).
    Rect moved;
    for (const auto& region : window.pendingDamage())
        moved = moved.unionWith(region);
    EXPECT_TRUE(moved.contains({125, 25}));
    EXPECT_TRUE(moved.contains({175, 75}));
    EXPECT_FALSE(moved.contains({50, 50}));
    window.display();
    // The blue of the view behind has to come back where the spot was.
    EXPECT_TRUE(ui_test::near(window.backingImage().pixel(125, 25), Color::rgba(0, 0, 1)));
    EXPECT_TRUE(ui_test::near(window.backingImage().pixel(175, 75), Color::rgba(1, 1, 0)));
}

TEST(ViewTest, DrawingHonoursAlphaClippingAndCustomDrawing) {
    // Draws a black bar across the full 100 points of its width, so a clipped part can be told
    // from one that was not drawn.
    class Cross : public View {
    public:
        using View::View;
        void draw(GraphicsContext& context, const Rect&) override {
            context.fillRect(Rect(0, 45, 100, 10), Color::black());
        }
    };
    Window window({100, 100}, 1);
    window.setBackgroundColor(Color::whiteColor());
    // Covers the left half alone, so the bar may show up to x 50.
    auto clip = std::make_shared<View>(Rect(0, 0, 50, 100));
    clip->setClipsToBounds(true);
    auto cross = std::make_shared<Cross>(Rect(0, 0, 100, 100));
    clip->addSubview(cross);
    auto veil = coloured(Rect(0, 0, 100, 20), Color::black());
    veil->setAlpha(0.5);
    window.addSubview(clip);
    window.addSubview(veil);
    auto image = window.snapshot();
    EXPECT_TRUE(ui_test::near(image->pixel(25, 50), Color::black()));
    EXPECT_TRUE(ui_test::near(image->pixel(75, 50), Color::whiteColor())); // clipped away
    // Half-transparent black over white gives mid grey.
    EXPECT_TRUE(ui_test::near(image->pixel(50, 10), Color::white(0.5), 0.02));
    // Rendered by itself the view is free of its superview's clipping, so x 75 is black here
    // though white in the window.
    auto part = cross->renderToImage(1);
    EXPECT_EQ(part->pixelWidth(), 100);
    EXPECT_TRUE(ui_test::near(part->pixel(75, 50), Color::black()));
}
