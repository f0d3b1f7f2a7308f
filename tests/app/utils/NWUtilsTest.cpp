/*
 * Tests for helpers that format a time, build bar buttons, fit a font size to a label, choose row
 * pictures and compose images. Sizes are compared with measurements made here with the same font
 * and picture, and images are checked by sampling pixels inside and outside the areas each view
 * should cover. The time test works through the shared DataSource settings, which the formatter
 * reads at each call.
 */
#include "app/utils/NWUtils.h"

#include "app/utils/ChartSnapshotSource.h"
#include "core/settings/DataSource.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDrawing.h"
#include "platform/ui/Label.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

namespace {

using orvelle::DataSource;
using orvelle::NWUtils;

TEST(NWUtilsTest, TimeTextFollowsTheClockSetting) {
    // With the zone pinned to UTC, the hours given to utcDate are the hours expected in the text,
    // whatever the zone of the machine.
    testing_support::ScopedTimeZone zone("UTC");
    auto& data = DataSource::data();
    foundation::Date morning = testing_support::utcDate(2024, 3, 3, 7, 5);
    data.setObject("Clocks24hMode", true);
    // The hour has no leading zero even on the 24-hour clock, while the minutes keep theirs.
    EXPECT_EQ(NWUtils::timeFormattedStringFromDate(morning), "7:05");
    data.setObject("Clocks24hMode", false);
    EXPECT_EQ(NWUtils::timeFormattedStringFromDate(morning), "7:05 am");
    data.removeObjectForKey("Clocks24hMode"); // a missing setting is the 12-hour clock
    EXPECT_EQ(NWUtils::timeFormattedStringFromDate(testing_support::utcDate(2024, 3, 3, 13, 7)), "1:07 pm");
}

TEST(NWUtilsTest, ButtonsAreAsWideAsTheirTextButAtLeastTheirPicture) {
    auto picture = ui::Image::named("btn_menu.png");
    ASSERT_NE(picture, nullptr);
    ui::Font font("Helvetica-Bold", 14);
    std::string longText = "A rather long title for a bar button";

    auto narrow = NWUtils::createCustomBarButtonWithText("i");
    // The button travels as the item's custom view. The pointer cast lets the assertion stop the
    // test if the view is of another type; the reference cast further down would throw instead.
    auto* narrowButton = dynamic_cast<ui::Button*>(narrow->customView().get());
    ASSERT_NE(narrowButton, nullptr);
    // The text "i" with its padding is narrower than the picture, so the picture's width is the
    // lower limit that applies.
    EXPECT_EQ(narrowButton->frame(), ui::Rect(0, 0, picture->size().width, picture->size().height));

    auto wide = NWUtils::createCustomBarButtonWithText(longText);
    auto& wideButton = dynamic_cast<ui::Button&>(*wide->customView());
    // The two builders pad differently: 30 points beyond the text here, with a left cap of 15, but
    // 20 points for the stretchable button, with a left cap of 5.
    EXPECT_DOUBLE_EQ(wideButton.frame().width(), font.sizeOfText(longText).width + 30);
    EXPECT_EQ(wideButton.title(), longText);
    EXPECT_EQ(wideButton.titleEdgeInsets(), (ui::EdgeInsets{0, 4, 2, 0}));
    EXPECT_EQ(wideButton.titleColor(), ui::Color::rgba(0.09, 0.18, 0.29, 1.0));
    ASSERT_NE(wideButton.backgroundImage(), nullptr);
    EXPECT_EQ(wideButton.backgroundImage()->capInsets().left, 15);
    EXPECT_EQ(wideButton.backgroundImage()->capInsets().top, 5);

    auto stretchable = NWUtils::createStrechableButtonWithText(longText);
    EXPECT_DOUBLE_EQ(stretchable->frame().width(), font.sizeOfText(longText).width + 20);
    EXPECT_EQ(stretchable->titleEdgeInsets(), (ui::EdgeInsets{0, 2, 2, 0}));
    EXPECT_EQ(stretchable->backgroundImage()->capInsets().left, 5);
}

TEST(NWUtilsTest, TheFittedFontSizeIsTheLargestThatFitsElseTheSmallest) {
    ui::Label label(ui::Rect{0, 0, 200, 40});
    label.setFont(ui::Font("Helvetica", 12));
    label.setText("Short");
    struct Case {
        std::string text;
        int maxSize, minSize;
        int expected;
    };
    const Case cases[] = {
        {"Short", 20, 8, 20},              // fits at once
        {std::string(400, 'w'), 30, 6, 6}, // never fits
        {"Short", 6, 10, 10},              // max below min: min
    };
    for (const Case& c : cases) {
        label.setText(c.text);
        EXPECT_EQ(NWUtils::getAdjustedFontSizeForLabel(label, c.maxSize, c.minSize), c.expected)
            << c.text.size();
    }
    // In between: the answer fits and one point more does not.
    label.setText("Several words that wrap over lines at larger sizes");
    int size = NWUtils::getAdjustedFontSizeForLabel(label, 40, 4);
    EXPECT_GT(size, 4);
    EXPECT_LT(size, 40);
    // Height is measured with the text wrapped at 200, the label's width, and compared with 40,
    // the label's height. Together with the next check this pins the size as the exact turning
    // point.
    EXPECT_LE(label.font().withSize(size).sizeOfText(label.text(), 200).height, 40);
    EXPECT_GT(label.font().withSize(size + 1).sizeOfText(label.text(), 200).height, 40);
    // The resize has to apply the same size that the query returned for the same limits.
    NWUtils::resizeFontForLabel(label, 40, 4);
    EXPECT_EQ(label.font().pointSize(), size);
}

TEST(NWUtilsTest, GroupedRowPicturesFollowTheRowsPlace) {
    struct Case {
        int index, rowCount;
        const char* expected;
    };
    // A single row is both first and last and has a picture of its own, so that case must win over
    // top and bottom. Index 1 is the centre of three rows but the bottom of two.
    const Case cases[] = {
        {0, 1, "tabl_1"},      {0, 3, "tabl_top"},    {2, 3, "tabl_bottom"},
        {1, 3, "tabl_centre"}, {1, 2, "tabl_bottom"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NWUtils::cellBackgroundName(c.index, c.rowCount, false), std::string(c.expected) + ".png");
        EXPECT_EQ(NWUtils::cellBackgroundName(c.index, c.rowCount, true),
                  std::string(c.expected) + "_pressed.png");
        // A correct name does not prove that a picture exists, so both pictures are fetched as
        // well.
        EXPECT_NE(NWUtils::backgroungDefaultForCellAtIndex(c.index, c.rowCount), nullptr) << c.expected;
        EXPECT_NE(NWUtils::backgroungSelectedForCellAtIndex(c.index, c.rowCount), nullptr) << c.expected;
    }
}

// A chart whose picture is a red block in its top-left quarter.
struct RedChart : orvelle::ChartSnapshotSource {
    // The block fills 374 by 191 of 748 by 383 and the rest is left undrawn, which is where the
    // background can show through. At scale 1 the points and pixels coincide.
    std::shared_ptr<ui::Image> glToUIImage() override {
        return ui::drawImage({748, 383}, 1, [](ui::GraphicsContext& context) {
            context.fillRect({0, 0, 374, 191}, ui::Color::rgba(1, 0, 0));
        });
    }
};

TEST(NWUtilsTest, TheChartShareImageLaysTheViewsOverBackgroundAndChart) {
    RedChart chart;
    auto plain = NWUtils::generateChartImage(chart);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->size(), (ui::Size{748, 383}));
    EXPECT_TRUE(ui_test::near(plain->pixel(10, 10), ui::Color::rgba(1, 0, 0)));
    // Elsewhere the background shows: opaque, not the chart's red.
    ui::Color background = plain->pixel(700, 370);
    EXPECT_NEAR(background.alpha, 1, 0.01);
    EXPECT_FALSE(ui_test::near(background, ui::Color::rgba(1, 0, 0), 0.2));

    // The frame starts at y 0, yet the green is expected at y 375, within the last 20 of the 383
    // rows: the composed image decides the place, not the view's own origin.
    ui::View bottom(ui::Rect{0, 0, 100, 20});
    bottom.setBackgroundColor(ui::Color::rgba(0, 1, 0));
    ui::View left(ui::Rect{0, 0, 30, 30});
    left.setBackgroundColor(ui::Color::rgba(0, 0, 1));
    auto composed = NWUtils::generateChartImage(chart, &bottom, &left);
    EXPECT_TRUE(ui_test::near(composed->pixel(50, 375), ui::Color::rgba(0, 1, 0)));
    // The point lies in the chart's red block, so blue here shows that the views are drawn over
    // the chart.
    EXPECT_TRUE(ui_test::near(composed->pixel(15, 15), ui::Color::rgba(0, 0, 1)));
    // Below the 30-point-high left view and above the bottom one, the chart stays visible.
    EXPECT_TRUE(ui_test::near(composed->pixel(50, 100), ui::Color::rgba(1, 0, 0)));
    // The bottom view is 100 wide and is not stretched, so x 200 lies beyond it.
    EXPECT_FALSE(ui_test::near(composed->pixel(200, 375), ui::Color::rgba(0, 1, 0), 0.2));
}

TEST(NWUtilsTest, TheViewPictureIsCutBelowItsTop45Points) {
    ui::View view(ui::Rect{0, 0, 480, 320});
    view.setBackgroundColor(ui::Color::rgba(1, 1, 1));
    auto band = std::make_shared<ui::View>(ui::Rect{0, 45, 480, 10});
    band->setBackgroundColor(ui::Color::rgba(0, 0, 0));
    view.addSubview(band);
    auto picture = NWUtils::imageFromView(view);
    // 320 less the 45 points cut off leaves 275. The band at y 45 to 55 moves to 0 to 10 in the
    // picture, so y 5 is black and y 20 is white again.
    EXPECT_EQ(picture->size(), (ui::Size{480, 275}));
    EXPECT_TRUE(ui_test::near(picture->pixel(10, 5), ui::Color::rgba(0, 0, 0)));
    EXPECT_TRUE(ui_test::near(picture->pixel(10, 20), ui::Color::rgba(1, 1, 1)));
}

TEST(NWUtilsTest, TheLineSeparatorIsAGreyLineAcrossTheRow) {
    auto line = NWUtils::lineSeparatorView();
    // The line takes the last point of a height of 40, y 39 to 40. The flexible width lets it
    // follow rows wider than 320.
    EXPECT_EQ(line->frame(), ui::Rect(0, 39, 320, 1));
    EXPECT_EQ(line->backgroundColor(), ui::Color::rgba(0.64, 0.67, 0.71, 1.0));
    EXPECT_EQ(line->autoresizingMask(), unsigned(ui::FlexibleWidth));
}

} // namespace
