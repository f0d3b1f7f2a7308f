/*
 * Drives a two-state switch through a headless window and checks its layout, state, touch
 * handling, tint and creation from interface data. The fixture places one switch in a window and
 * stores isOn() at each ValueChanged event, so a test can check the state and the reports
 * together. Changes made by code are expected to stay silent, while a completed touch gives one
 * report. Frames are read after a layout pass, since a change of state alone need not have moved
 * the labels yet.
 */
#include "app/controls/UICustomSwitch.h"

#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/Snapshot.h"

#include <gtest/gtest.h>

using orvelle::UICustomSwitch;
using namespace ui;

namespace {

// The members are built in the order they are declared: the clock is simulated before any view
// exists, and the window is there before the driver that is built from it.
class UICustomSwitchTest : public ::testing::Test {
protected:
    testing_support::SimulatedTime time;
    Window window{{200, 100}, 1};
    HeadlessDriver driver{window};
    // The 10 by 10 size is deliberately not the switch's own: the origin (50, 30) is kept, but the
    // first test expects a frame of 94 by 27.
    std::shared_ptr<UICustomSwitch> control = std::make_shared<UICustomSwitch>(Rect(50, 30, 10, 10));
    std::vector<bool> reported; // isOn() as the owner's action read it, once per event

    void SetUp() override {
        window.addSubview(control);
        // The cast holds because this action is added to the one switch of the fixture, so the
        // sender is that switch.
        control->addAction(ValueChanged, [this](Control& sender) {
            reported.push_back(static_cast<UICustomSwitch&>(sender).isOn());
        });
        // Gives the labels their frames before a test reads them.
        window.layoutIfNeeded();
    }
    // A point of the control in window coordinates.
    Point at(double x) const { return {50 + x, 30 + 13}; }
};

} // namespace

TEST_F(UICustomSwitchTest, ANewSwitchIsOffWithTheThumbLeftAndOShowing) {
    EXPECT_EQ(control->frame(), Rect(50, 30, 94, 27));
    EXPECT_FALSE(control->isOn());
    EXPECT_EQ(control->value(), 0);
    EXPECT_EQ(control->thumbRect().x(), 0);
    EXPECT_FALSE(control->isContinuous());
    // The labels' x positions count from this view's left edge, which lies 2 inside the control.
    // "O" at 38 therefore starts at 40 in the control, where the 40 wide thumb of an off switch
    // ends.
    EXPECT_EQ(control->clippingView().frame(), Rect(2, 2, 80, 25));
    EXPECT_TRUE(control->clippingView().clipsToBounds());
    EXPECT_FALSE(control->clippingView().isUserInteractionEnabled());
    // d = 94 - 40 = 54: "O" fills the window right of the thumb, "I" lies before the window.
    EXPECT_EQ(control->rightLabel().frame(), Rect(38, 0, 54, 23));
    // It ends at -56 + 54 = -2, left of the clipping view's edge, so no part of "I" is visible
    // while the switch is off.
    EXPECT_EQ(control->leftLabel().frame(), Rect(-56, 0, 54, 23));
    EXPECT_EQ(control->leftLabel().text(), "I");
    EXPECT_EQ(control->rightLabel().text(), "O");
    EXPECT_EQ(control->leftLabel().font(), Font::boldSystemFont(17));
    EXPECT_EQ(control->leftLabel().shadowOffset(), (Size{0.2, 0.2}));
}

TEST_F(UICustomSwitchTest, SettingOnByCodeMovesTheThumbAndReportsNothing) {
    control->setOn(true);
    window.layoutIfNeeded();
    EXPECT_TRUE(control->isOn());
    EXPECT_EQ(control->value(), 1);
    // Thumb and labels travel together by d = 54: the thumb goes from 0 to 54, "I" from -56 to -2
    // and "O" from 38 to 92, which is past the clipping view's width of 80.
    EXPECT_EQ(control->thumbRect().x(), 54);
    EXPECT_EQ(control->leftLabel().frame(), Rect(-2, 0, 54, 23)); // "I" fills the window left of the thumb
    EXPECT_EQ(control->rightLabel().frame(), Rect(92, 0, 54, 23));
    EXPECT_TRUE(reported.empty());
    // Setting the state it already has, now with the second argument given, must be silent too.
    control->setOn(true, true);
    EXPECT_TRUE(reported.empty());
}

// The outcome depends on the state before the touch, not on where the finger goes. Dragging an on
// switch from 74 to 93, towards on, still turns it off, and a drag of 25, less than half of the
// travel of 54, still turns an off switch on.
TEST_F(UICustomSwitchTest, EveryTouchFlipsOnceAndReportsOnce) {
    struct Case {
        const char* what;
        bool startsOn;
        double from, to; // x in the control; equal for a tap
        bool endsOn;
    };
    for (const auto& each : {
             Case{"tap beside the thumb of an off switch", false, 70, 70, true},
             Case{"tap beside the thumb of an on switch", true, 20, 20, false},
             Case{"tap on the thumb", false, 20, 20, true},
             Case{"drag the thumb of an off switch to the right end", false, 20, 90, true},
             Case{"drag the thumb of an on switch further towards on", true, 74, 93, false},
             Case{"drag the thumb of an off switch half way", false, 20, 45, true},
         }) {
        SCOPED_TRACE(each.what);
        // A case leaves the switch in its end state, so the next one sets its own start and
        // empties the record before touching.
        control->setOn(each.startsOn);
        reported.clear();
        if (each.from == each.to)
            driver.tap(at(each.from));
        else
            driver.drag(at(each.from), at(each.to));
        EXPECT_EQ(control->isOn(), each.endsOn);
        EXPECT_EQ(control->value(), each.endsOn ? 1.0 : 0.0); // the thumb snapped to its end
        // Comparing the whole vector checks two things: there was exactly one event, and isOn()
        // already had the new value when the action ran.
        EXPECT_EQ(reported, (std::vector<bool>{each.endsOn}));
    }
}

// The flip happens at touch down, before the finger lifts, so a cancel has to restore both the
// state and the thumb. The report waits for the end of the touch, which is why a cancelled one
// leaves the record empty.
TEST_F(UICustomSwitchTest, ACancelledTouchUndoesItsFlip) {
    driver.touchDown(1, at(70));
    EXPECT_TRUE(control->isOn());
    driver.touchCancel(1, at(70));
    EXPECT_FALSE(control->isOn());
    EXPECT_EQ(control->value(), 0);
    EXPECT_TRUE(reported.empty());
    // A disabled switch neither flips nor reports.
    control->setEnabled(false);
    driver.tap(at(70));
    EXPECT_FALSE(control->isOn());
    EXPECT_TRUE(reported.empty());
}

TEST_F(UICustomSwitchTest, TheTintRecoloursTheOnTrack) {
    auto before = control->minimumTrackImage();
    control->setTintColor(Color::rgba(1, 0, 0));
    auto after = control->minimumTrackImage();
    // Both images are dereferenced below, so a missing one must end the test here.
    ASSERT_TRUE(before && after);
    EXPECT_NE(before->cairoSurface(), after->cairoSurface());
    EXPECT_EQ(after->capInsets(), (EdgeInsets{0, 16, 0, 16}));
    // Column 24 lies past the left cap of 16, and row 13 is the middle of the 27 high control.
    Color middle = after->pixel(24, 13);
    EXPECT_GT(middle.red, middle.blue); // the blue track turned red
    control->setTintColor(Color::rgba(1, 0, 0));
    EXPECT_EQ(control->minimumTrackImage(), after); // the same colour again changes nothing
    auto image = Image::named("bar_switch_on.png");
    // Without a colour the same image object comes back, not a tinted copy.
    EXPECT_EQ(UICustomSwitch::imageTintedWithColor(image, std::nullopt), image);
}

TEST_F(UICustomSwitchTest, OtherTextsScaleAndInterfaceFiles) {
    auto labelled = UICustomSwitch::switchWithLeftText("ON", "OFF");
    EXPECT_EQ(labelled->frame(), Rect(0, 0, 94, 27));
    EXPECT_EQ(labelled->leftLabel().text(), "ON");
    EXPECT_EQ(labelled->rightLabel().text(), "OFF");
    labelled->scaleSwitch(2, 0.5);
    EXPECT_EQ(labelled->transform(), AffineTransform::scale(2, 0.5));

    // The loader finds classes by name, so the switch must be registered before the text below is
    // loaded.
    UICustomSwitch::registerInterfaceClass();
    struct Owner : OutletTable {
        std::shared_ptr<UICustomSwitch> offersSwitch;
        int changes = 0;
        Owner() {
            bindOutlet("offersSwitch", offersSwitch);
            bindAction("specialOfferModeChanged", [this](Control&) { ++changes; });
        }
    } owner;
    // The names in the text must match those bound in Owner: the outlet receives the created
    // switch and the action is called on valueChanged.
    auto objects = InterfaceLoader::loadFromText(
        R"({"objects": [{"class": "View", "frame": [0, 0, 200, 100], "subviews": [
             {"class": "UICustomSwitch", "outlet": "offersSwitch", "frame": [20, 30, 94, 27],
              "actions": {"valueChanged": "specialOfferModeChanged"}}]}]})",
        &owner, "offers");
    ASSERT_TRUE(objects) << objects.error().message();
    ASSERT_TRUE(owner.offersSwitch);
    EXPECT_EQ(owner.offersSwitch->clippingView().superview(), owner.offersSwitch.get());
    EXPECT_EQ(owner.offersSwitch->subviews().size(), 1u); // set up once, not twice
    EXPECT_FALSE(owner.offersSwitch->isOn());
    // The fixture's own switch covers x 50 to 144 and also contains the point tapped next. The
    // loaded view is added after it and so lies on top and gets the tap.
    window.addSubview(objects->front());
    driver.tap({20 + 70, 30 + 13});
    EXPECT_TRUE(owner.offersSwitch->isOn());
    EXPECT_EQ(owner.changes, 1);
}

TEST_F(UICustomSwitchTest, SnapshotsOnAndOff) {
    Window shown({220, 40}, 1);
    shown.setBackgroundColor(Color::whiteColor());
    // The sizes are zero because the switch brings its own: 94 wide, the two span 10 to 104 and
    // 116 to 210 and do not overlap.
    auto off = std::make_shared<UICustomSwitch>(Rect(10, 6, 0, 0));
    auto on = std::make_shared<UICustomSwitch>(Rect(116, 6, 0, 0));
    on->setOn(true);
    shown.addSubview(off);
    shown.addSubview(on);
    auto image = shown.snapshot();
    // The point is (20, 13) inside the on switch, whose thumb starts at 54, so it shows the track.
    EXPECT_TRUE(ui_test::near(image->pixel(116 + 20, 19), Color::rgba(0.2, 0.47, 0.87),
                              0.2)); // blue left of the thumb
    EXPECT_EQ(testing_support::compareWithSnapshot(*image, "ui/switch-on-off"), "");
}
