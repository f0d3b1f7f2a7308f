/*
 * Composes labels, buttons and image views in a window at scale 1, draws the window into an image
 * and compares that with a stored picture. Direct checks on a pixel or a font size stand beside
 * some comparisons, so that a basic property still fails by itself after the stored pictures are
 * rewritten. Views are configured and added before the snapshot is taken, as it shows the window
 * at that moment.
 */
#include "tests/support/Snapshot.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace ui;

// Small composed views drawn headless and compared with the PNGs in tests/fixtures/ui/
// (ORVELLE_UPDATE_SNAPSHOTS=1 rewrites them after an intended change of look).

TEST(SnapshotTest, StretchedImagesKeepTheirCaps) {
    Window window({220, 110}, 1);
    window.setBackgroundColor(Color::whiteColor());
    auto frame = Image::named("tabl.png", 1);
    auto button = Image::named("btn_menu.png", 1);
    // Both pictures are used through their pointers below, so a missing one has to end the test
    // here.
    ASSERT_TRUE(frame && button);
    auto stretched = std::make_shared<ImageView>(Rect(10, 10, 200, 40));
    stretched->setImage(button->stretchable(15, 5));
    auto tiled = std::make_shared<ImageView>(Rect(10, 60, 200, 40));
    tiled->setImage(frame->withCapInsets({10, 10, 10, 10}));
    window.addSubview(stretched);
    window.addSubview(tiled);
    auto image = window.snapshot();
    // The caps keep their corners: the rounded corner of the button picture stays small.
    EXPECT_TRUE(ui_test::near(image->pixel(10, 10), Color::whiteColor(), 0.1));
    // This point lies 5 points in and 20 down, halfway along the left edge of the button. It must
    // be painted; otherwise a view that drew nothing would pass the corner check above.
    EXPECT_FALSE(ui_test::near(image->pixel(15, 30), Color::whiteColor(), 0.05));
    // An empty result means the pictures match; otherwise the returned text appears in the
    // failure.
    EXPECT_EQ(testing_support::compareWithSnapshot(*image, "ui/stretched-images"), "");
}

TEST(SnapshotTest, ALabelWithShadowAndAShrunkFont) {
    Window window({240, 90}, 1);
    window.setBackgroundColor(Color::rgba(0.29, 0.49, 0.67));
    auto shadowed = std::make_shared<Label>(Rect(10, 10, 220, 30));
    shadowed->setText("Wake up at 7:30");
    shadowed->setFont(Font("Helvetica-Bold", 22));
    shadowed->setTextColor(Color::whiteColor());
    shadowed->setShadowColor(Color::black());
    shadowed->setShadowOffset({0, 1});
    shadowed->setTextAlignment(TextAlignment::Center);
    auto fitted = std::make_shared<Label>(Rect(10, 50, 120, 30));
    fitted->setText("A title too long for its place");
    fitted->setFont(Font("Helvetica", 20));
    fitted->setTextColor(Color::whiteColor());
    // At 20 points the text is wider than the 120 given, so the label has to choose a smaller
    // font, with 6 as its lower limit.
    fitted->setAdjustsFontSizeToFitWidth(true);
    fitted->setMinimumFontSize(6);
    window.addSubview(shadowed);
    window.addSubview(fitted);
    EXPECT_LT(fitted->fittedFont().pointSize(), 20);
    EXPECT_EQ(testing_support::compareWithSnapshot(*window.snapshot(), "ui/label-shadow-fitting"), "");
}

TEST(SnapshotTest, AButtonInEachState) {
    Window window({400, 60}, 1);
    window.setBackgroundColor(Color::whiteColor());
    struct Case {
        const char* name;
        bool highlighted, selected, enabled;
    };
    // Each button is 90 wide and the step is 97, which leaves gaps of 7. The four start at 10,
    // 107, 204 and 301, and the last ends at 391 inside the window's 400.
    double x = 10;
    for (auto [name, highlighted, selected, enabled] :
         {Case{"Normal", false, false, true}, Case{"Pressed", true, false, true},
          Case{"Chosen", false, true, true}, Case{"Off", false, false, false}}) {
        auto button = std::make_shared<Button>(Rect(x, 15, 90, 30));
        button->setBackgroundImage(Image::named("btn_menu.png", 1)->stretchable(15, 5));
        // Just the normal and highlighted states get a background, so "Chosen" and "Off" show what
        // a button draws when its state has none of its own. Title colours are given for all four.
        button->setBackgroundImage(Image::named("btn_menu_pressed.png", 1), StateHighlighted);
        button->setTitle(name);
        button->setTitleColor(Color::rgba(0.09, 0.18, 0.29));
        button->setTitleColor(Color::whiteColor(), StateHighlighted);
        button->setTitleColor(Color::rgba(0.8, 0.1, 0.1), StateSelected);
        button->setTitleColor(Color::white(0.6), StateDisabled);
        button->titleLabel().setFont(Font("Helvetica-Bold", 14));
        button->setHighlighted(highlighted);
        button->setSelected(selected);
        button->setEnabled(enabled);
        window.addSubview(button);
        x += 97;
    }
    EXPECT_EQ(testing_support::compareWithSnapshot(*window.snapshot(), "ui/button-states"), "");
}
