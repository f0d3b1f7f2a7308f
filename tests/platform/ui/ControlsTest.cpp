/*
 * Drives controls in a 400 × 300 window with simulated touches, drags, wheel turns and passing
 * time, and checks what they report. A typical test adds a view to the window, hooks up actions or
 * a delegate that append to a local list, sends input through the driver in window coordinates and
 * compares the list, so the order of events is checked too. Gliding, animated scrolling and the
 * spinner advance while driver.runFor runs. Tests that need only state or layout use a control
 * outside the window and call layoutSubviews themselves.
 */
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Window.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace {

// Member order matters: the driver is built from the window and so must come after it, and time is
// constructed before both and destroyed after them.
class ControlsTest : public ::testing::Test {
protected:
    testing_support::SimulatedTime time;
    Window window{{400, 300}, 1};
    HeadlessDriver driver{window};
};

// Keeps the rare callbacks as an ordered list but only counts didScroll, which comes many times in
// a drag and would bury the others. The willDecelerate flag becomes part of the recorded text, so
// a release that glides on differs from one that stops.
struct RecordingDelegate : ScrollViewDelegate {
    std::vector<std::string> calls;
    int scrolls = 0;
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) override {
        calls.push_back(willDecelerate ? "didEndDragging decelerating" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override {
        calls.push_back("didEndScrollingAnimation");
    }
};

} // namespace

TEST_F(ControlsTest, ButtonReportsTouchUpInsideOnlyForATouchThatEndsOnIt) {
    auto button = std::make_shared<Button>(Rect(10, 10, 100, 40));
    window.addSubview(button);
    std::vector<std::string> events;
    button->addAction(TouchDown, [&](Control&) { events.push_back("down"); });
    button->addAction(TouchUpInside, [&](Control& sender) {
        // The action receives the control itself, so one handler could serve several buttons.
        EXPECT_EQ(&sender, button.get());
        events.push_back("up inside");
    });
    button->addAction(TouchUpOutside, [&](Control&) { events.push_back("up outside"); });

    driver.tap({50, 30});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up inside"}));
    events.clear();
    // Pressed on the button but released 240 points right of its edge and 230 below, so the
    // release counts as outside.
    driver.drag({50, 30}, {350, 280});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up outside"}));
    // A release outside must clear the pressed look as well, not only a release inside.
    EXPECT_FALSE(button->isHighlighted());

    events.clear();
    button->setEnabled(false);
    driver.tap({50, 30});
    EXPECT_TRUE(events.empty());
}

TEST_F(ControlsTest, ButtonStatesFallBackToNormal) {
    Button button(Rect(0, 0, 100, 40));
    // The two pictures look the same. They are told apart by pointer, so the comparison below
    // shows which one was chosen, not merely that one was.
    auto normal = Image::blank(10, 10), pressed = Image::blank(10, 10);
    button.setTitle("Play");
    button.setTitle("Playing", StateSelected);
    button.setTitleColor(Color::black());
    button.setTitleColor(Color::rgba(1, 0, 0), StateHighlighted);
    button.setBackgroundImage(normal);
    button.setBackgroundImage(pressed, StateHighlighted);
    struct Case {
        bool highlighted, selected, enabled;
        const char* title;
        Color color;
        std::shared_ptr<Image> background;
    };
    // Each case sets all three flags, so nothing is left over from the case before. A state
    // without a value of its own takes the normal one: highlighted has a colour and a background
    // but no title, so it shows "Play" in red; selected has only a title; disabled has nothing and
    // looks normal.
    for (const auto& each : {Case{false, false, true, "Play", Color::black(), normal},
                             Case{true, false, true, "Play", Color::rgba(1, 0, 0), pressed},
                             Case{false, true, true, "Playing", Color::black(), normal},
                             Case{false, false, false, "Play", Color::black(), normal}}) {
        button.setHighlighted(each.highlighted);
        button.setSelected(each.selected);
        button.setEnabled(each.enabled);
        EXPECT_EQ(button.currentTitle(), each.title);
        // The label must follow the state change at once, without a layout pass in between.
        EXPECT_EQ(button.titleLabel().text(), each.title);
        EXPECT_EQ(button.titleLabel().textColor(), each.color);
        EXPECT_EQ(button.currentBackgroundImage(), each.background);
    }
}

TEST_F(ControlsTest, LabelShrinksItsFontToFitTheWidth) {
    Label label(Rect(0, 0, 60, 20));
    label.setText("A rather long title");
    label.setFont(Font("Helvetica-Bold", 17));
    // Shrinking is off until asked for, so the font keeps its 17 points although the text is too
    // wide.
    EXPECT_EQ(label.fittedFont().pointSize(), 17);
    label.setAdjustsFontSizeToFitWidth(true);
    label.setMinimumFontSize(6);
    double fitted = label.fittedFont().pointSize();
    EXPECT_LT(fitted, 17);
    EXPECT_LE(label.fittedFont().sizeOfText(label.text()).width, 60);
    // One point more would overflow the 60 points, so the chosen size is close to the largest that
    // fits and not just some small one.
    EXPECT_GT(label.fittedFont().withSize(fitted + 1).sizeOfText(label.text()).width, 60);
    label.setMinimumFontSize(12);
    // The minimum wins over the width: a text that needs a smaller font than this is left too
    // wide.
    EXPECT_EQ(label.fittedFont().pointSize(), 12); // never below the minimum
}

TEST_F(ControlsTest, AShrinkingButtonTitleIsAsTallAsTheFontThatFitsItsButton) {
    struct Case {
        std::string title;
        bool shrinks;
    };
    // The short title fits at 16 points and must keep that size; the long one must shrink. This
    // shows that the height follows the fitted font in both situations.
    for (const Case& c : {Case{"Alarm", false}, Case{"A title far too long for the button", true}}) {
        Button button(Rect(0, 0, 120, 60));
        button.titleLabel().setFont(Font("Helvetica-Bold", 16));
        button.titleLabel().setAdjustsFontSizeToFitWidth(true);
        button.titleLabel().setMinimumFontSize(6);
        button.setTitle(c.title);
        // The button is in no window, so the test asks for the layout that gives the label its
        // frame.
        button.layoutSubviews();
        Font fitted = button.titleLabel().fittedFont();
        EXPECT_EQ(fitted.pointSize() < 16, c.shrinks) << c.title;
        // Rounded down because the label's frame may lack the fraction of a point in the line
        // height.
        EXPECT_GE(button.titleLabel().frame().height(), std::floor(fitted.lineHeight())) << c.title;
        EXPECT_LE(fitted.sizeOfText(c.title).width, 120) << c.title;
    }
}

TEST_F(ControlsTest, AButtonPlacesItsTitleByItsAlignmentInsideTheTitleInsets) {
    struct Case {
        ContentHorizontalAlignment alignment;
        EdgeInsets insets;
        double left; // of the title, given its width w: left + w for the right edge
        bool fromRight;
    };
    // Insets are given as top, left, bottom, right. A left inset of 40 starts the title at 40; a
    // right inset of 10 in a button 200 wide ends it at 200 - 10 = 190, and there the value in
    // left is compared with the right edge.
    for (const Case& c : {Case{ContentHorizontalAlignment::Left, {0, 40, 0, 0}, 40, false},
                          Case{ContentHorizontalAlignment::Left, {}, 0, false},
                          Case{ContentHorizontalAlignment::Right, {0, 0, 0, 10}, 190, true}}) {
        Button button(Rect(0, 0, 200, 40));
        button.setTitle("Download");
        button.setContentHorizontalAlignment(c.alignment);
        button.setTitleEdgeInsets(c.insets);
        button.layoutSubviews();
        Rect title = button.titleLabel().frame();
        // Guards the edge checks, which an empty label frame could pass by chance.
        EXPECT_GT(title.width(), 20);
        EXPECT_NEAR(c.fromRight ? title.maxX() : title.minX(), c.left, 1) << c.left;
    }
    Button centred(Rect(0, 0, 200, 40));
    centred.setTitle("Download");
    centred.layoutSubviews();
    // With no alignment set the title is centred: half of 200 is 100.
    EXPECT_NEAR(centred.titleLabel().frame().midX(), 100, 1);
}

TEST_F(ControlsTest, SliderTracksOnlyATouchOnItsThumb) {
    // The thumb is 23 points wide, as its centre at the left end is 11.5, which leaves 223 - 23 =
    // 200 points of travel. Moving it 100 points therefore changes the value by 100 / 200 = 0.5.
    auto slider = std::make_shared<Slider>(Rect(0, 100, 223, 23));
    window.addSubview(slider);
    int changes = 0;
    slider->addAction(ValueChanged, [&](Control&) { ++changes; });
    driver.tap({200, 111}); // beside the thumb, which sits at the left end
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(changes, 0);

    driver.drag({11, 111}, {111, 111}); // thumb centre from 11.5 to the middle of 200 points of travel
    EXPECT_NEAR(slider->value(), 0.5, 0.01);
    EXPECT_GE(changes, 5); // continuous: every step

    changes = 0;
    slider->setContinuous(false);
    // Starts on the thumb where the last drag left it, near 111.5. Another 100 points take the
    // value from 0.5 to its maximum of 1.
    driver.drag({111, 111}, {211, 111});
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(changes, 1); // not continuous: once at the end

    changes = 0;
    slider->setValue(0.25);
    EXPECT_EQ(changes, 0); // setting by code reports nothing
    // A value beyond the range is clamped to the nearest end, not refused.
    slider->setValue(7);
    EXPECT_EQ(slider->value(), 1);
}

TEST_F(ControlsTest, ScrollViewTakesADragOverFromTheButtonInside) {
    auto scroll = std::make_shared<ScrollView>(Rect(0, 0, 300, 60));
    // The content is 540 wide in a frame of 300, so the offset runs from 0 to 240. At 240 the
    // knob, which sits at 240 in the content, appears at the left edge of the window, under the
    // drag's starting point.
    scroll->setContentSize({540, 60});
    scroll->setBounces(false);
    auto knob = std::make_shared<Button>(Rect(240, 0, 60, 60));
    scroll->addSubview(knob);
    scroll->setContentOffset({240, 0});
    window.addSubview(scroll);
    RecordingDelegate delegate;
    scroll->setDelegate(&delegate);
    std::vector<std::string> knobEvents;
    knob->addAction(TouchDown, [&](Control&) { knobEvents.push_back("down"); });
    knob->addAction(TouchCancel, [&](Control&) { knobEvents.push_back("cancel"); });
    knob->addAction(TouchUpInside, [&](Control&) { knobEvents.push_back("up"); });

    // Slowly to the right end: the offset reaches exactly 0 and stays there.
    driver.drag({30, 30}, {290, 30}, 2.0, 40);
    // The knob gets the touch first. Once the scroll view takes the drag over, the knob is told of
    // a cancel and never of a touch up, so dragging does not press it.
    EXPECT_EQ(knobEvents, (std::vector<std::string>{"down", "cancel"}));
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    ASSERT_GE(delegate.calls.size(), 2u);
    EXPECT_EQ(delegate.calls[0], "willBeginDragging");
    EXPECT_EQ(delegate.calls[1], "didEndDragging");
    EXPECT_GT(delegate.scrolls, 5);

    // A short push springs back when asked to, animated.
    delegate.calls.clear();
    scroll->setContentOffset({240, 0}, true);
    // The animated call only starts the move; the offset is still the old one until time passes.
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    driver.runFor(0.5);
    EXPECT_EQ(scroll->contentOffset(), (Point{240, 0}));
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"didEndScrollingAnimation"}));
}

TEST_F(ControlsTest, AFlickDeceleratesAndPagingSettlesOnAPage) {
    auto scroll = std::make_shared<ScrollView>(Rect(0, 0, 100, 100));
    scroll->setContentSize({1000, 100});
    window.addSubview(scroll);
    RecordingDelegate delegate;
    scroll->setDelegate(&delegate);
    // A quick swipe of 50 points. Released at speed, the content starts to glide, and the last
    // callback so far announces that.
    driver.swipe({90, 50}, {40, 50});
    EXPECT_EQ(delegate.calls.back(), "willBeginDecelerating");
    // Taken before time runs on, so the check below measures only the distance covered after the
    // release.
    double released = scroll->contentOffset().x;
    driver.runFor(3);
    EXPECT_GT(scroll->contentOffset().x, released + 20); // it glided on
    EXPECT_EQ(delegate.calls.back(), "didEndDecelerating");
    EXPECT_FALSE(scroll->isDecelerating());

    scroll->setContentOffset({0, 0});
    scroll->setPagingEnabled(true);
    delegate.calls.clear();
    // Pages are as wide as the frame, 100 points. 35 is less than half a page and falls back to 0,
    // while 60 is more than half and goes on to 100.
    driver.drag({90, 50}, {55, 50}, 1.0, 20); // slowly, 35 points: back to the first page
    driver.runFor(2);
    EXPECT_EQ(scroll->contentOffset().x, 0);
    driver.drag({90, 50}, {30, 50}, 1.0, 20); // 60 points: the next page
    // The entry before the last, since the start of the deceleration is reported after the end of
    // the drag. Settling on a page counts as decelerating even after a slow release.
    EXPECT_EQ(delegate.calls[delegate.calls.size() - 2], "didEndDragging decelerating");
    driver.runFor(2);
    EXPECT_EQ(scroll->contentOffset().x, 100);
}

TEST_F(ControlsTest, ExclusiveTouchKeepsOtherTouchesAway) {
    auto first = std::make_shared<Button>(Rect(0, 0, 100, 100));
    auto second = std::make_shared<Button>(Rect(200, 0, 100, 100));
    first->setExclusiveTouch(true);
    window.addSubview(first);
    window.addSubview(second);
    int secondDowns = 0;
    second->addAction(TouchDown, [&](Control&) { ++secondDowns; });
    // The first finger stays down on the exclusive button while the second lands on the other one,
    // which must not hear of it.
    driver.touchDown(1, {50, 50});
    driver.touchDown(2, {250, 50});
    EXPECT_EQ(secondDowns, 0);
    driver.touchUp(2, {250, 50});
    driver.touchUp(1, {50, 50});
    // Once both fingers are up the hold is over, and the same button takes touches again.
    driver.tap({250, 50});
    EXPECT_EQ(secondDowns, 1);
}

TEST_F(ControlsTest, PinchDeliversBothFingersToAMultiTouchView) {
    struct Pinchable : View {
        using View::View;
        std::vector<double> spreads;
        void touchesMoved(const TouchSet&, const Event& event) override {
            // Asks the event for all touches on this view, not just the moved ones, because the
            // spread needs both fingers.
            auto touches = event.touchesForView(this);
            if (touches.size() == 2)
                spreads.push_back(touches[1]->locationInView(this).x - touches[0]->locationInView(this).x);
        }
    };
    auto view = std::make_shared<Pinchable>(Rect(0, 0, 400, 300));
    view->setMultipleTouchEnabled(true);
    window.addSubview(view);
    // The distance grows from 40 to 200 in four steps of 40: 80, 120, 160, 200. The starting 40
    // belongs to the touch down, so the first move shows 80. Four entries also mean that both
    // fingers move in one event per step.
    driver.pinch({200, 150}, 40, 200, 0.3, 4);
    ASSERT_EQ(view->spreads.size(), 4u);
    EXPECT_DOUBLE_EQ(view->spreads.front(), 80);
    EXPECT_DOUBLE_EQ(view->spreads.back(), 200);
}

TEST_F(ControlsTest, AWheelTurnGoesToTheViewUnderThePointerWithItsLocationOrUpToOneThatTakesIt) {
    struct Wheeled : View {
        using View::View;
        bool takes = true;
        std::vector<std::pair<Point, Size>> turns;
        // The result decides the route: false passes the turn on to the superview.
        bool scrollWheelAt(Point location, Size delta) override {
            turns.emplace_back(location, delta);
            return takes;
        }
    };
    auto outer = std::make_shared<Wheeled>(Rect(100, 100, 200, 100));
    auto inner = std::make_shared<Wheeled>(Rect(10, 10, 50, 50));
    inner->takes = false;
    outer->addSubview(inner);
    window.addSubview(outer);
    // The inner view covers 110 to 160 in the window, so this point is (10, 20) in it. It
    // declines, and the outer view gets the same turn converted to its own coordinates, (20, 30).
    driver.scrollWheel({120, 130}, {0, 40});
    // Right of the inner view, so only the outer one is asked, at (250 - 100, 150 - 100).
    driver.scrollWheel({250, 150}, {0, -80});
    driver.scrollWheel({10, 10}, {0, 40}); // over no taker
    ASSERT_EQ(inner->turns.size(), 1u);
    EXPECT_EQ(inner->turns[0].first, (Point{10, 20}));
    ASSERT_EQ(outer->turns.size(), 2u);
    EXPECT_EQ(outer->turns[0], (std::pair<Point, Size>{{20, 30}, {0, 40}}));
    EXPECT_EQ(outer->turns[1], (std::pair<Point, Size>{{150, 50}, {0, -80}}));
}

TEST_F(ControlsTest, ActivityIndicatorTurnsWhileAnimating) {
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::WhiteLarge);
    window.addSubview(spinner);
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_EQ(spinner->frame().size, (Size{37, 37}));
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    driver.runFor(0.5);
    // Six steps in half a second, which is one every twelfth of a second.
    EXPECT_EQ(spinner->step(), 6);
    spinner->stopAnimating();
    driver.runFor(0.5);
    // Time goes on after the stop, but the step stays where it was.
    EXPECT_EQ(spinner->step(), 6);
    EXPECT_TRUE(spinner->isHidden());
}

TEST_F(ControlsTest, TouchObserversSeeEachEventsChangedTouchesAfterTheViews) {
    auto background = std::make_shared<View>(Rect{0, 0, 400, 300});
    auto button = std::make_shared<Button>(Rect{20, 20, 100, 40});
    window.addSubview(background);
    background->addSubview(button);
    bool buttonTold = false;
    button->addAction(TouchDown, [&](Control&) { buttonTold = true; });
    std::vector<std::string> seen;
    // Runs once per event. Phase 0 comes with the touch down and 3 with the touch up, so a tap
    // adds two entries, each with one touch in the event.
    auto handle = window.addTouchObserver([&](const TouchSet& changed, const Event& event) {
        EXPECT_TRUE(buttonTold); // the views had the event first
        for (Touch* touch : changed)
            seen.push_back(std::to_string(int(touch->phase())) +
                           (touch->view() == button.get() ? " button" : " other") + " of " +
                           std::to_string(event.allTouches().size()));
    });
    driver.tap(*button);
    driver.tap(Point{300, 250});
    EXPECT_EQ(seen,
              (std::vector<std::string>{"0 button of 1", "3 button of 1", "0 other of 1", "3 other of 1"}));

    // The handle keeps the observer registered; after the reset the next tap adds nothing to the
    // four entries.
    handle.reset();
    driver.tap(*button);
    EXPECT_EQ(seen.size(), 4u);
}
