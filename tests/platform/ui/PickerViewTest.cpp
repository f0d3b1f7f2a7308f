/*
 * Shows a PickerView fed by a Clock, which is both its data source and its delegate, and turns its
 * wheels by code, taps and swipes. Tests compare the selected rows, where those rows stand in the
 * window and what the delegate was told. A selection made by code is readable at once and is not
 * reported; one made by touch is reported after the wheel comes to rest, so those tests run
 * simulated time first.
 */
#include "platform/ui/PickerView.h"
#include "platform/ui/HeadlessControls.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/Snapshot.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// A wake-time picker: hours and minutes, or with views of its own for the rows.
struct Clock : PickerViewDataSource, PickerViewDelegate {
    std::vector<int> rows{24, 60};
    // Zero means that the delegate gives no width, and the picker finds one itself; see
    // answersWidthForComponent.
    double width = 0;
    bool rowViews = false;
    // Counts newly built labels, not calls of viewForRow, so the difference shows how many views
    // were reused.
    int viewsMade = 0;
    std::vector<std::string> calls;

    int numberOfComponents(PickerView&) override { return static_cast<int>(rows.size()); }
    int numberOfRows(PickerView&, int component) override { return rows[std::size_t(component)]; }
    double widthForComponent(PickerView&, int) override { return width; }
    bool answersWidthForComponent() const override { return width > 0; }
    std::string titleForRow(PickerView&, int row, int component) override {
        // The first wheel shows plain numbers, the others at least two digits: row 5 gives 5 for
        // hours and 05 for minutes.
        return component == 0 ? fmt::format("{}", row) : fmt::format("{:02}", row);
    }
    std::shared_ptr<View> viewForRow(PickerView& picker, int row, int component,
                                     std::shared_ptr<View> reusing) override {
        // The cast gives null both when nothing is handed back and when the view is not a Label;
        // in either case a new one is made. A reused label keeps its font and shadow, so just the
        // text is set again.
        auto label = std::dynamic_pointer_cast<Label>(reusing);
        if (!label) {
            label = std::make_shared<Label>(Rect(0, 0, 100, 30));
            label->setFont(Font("Helvetica-Bold", 22));
            label->setTextAlignment(TextAlignment::Center);
            label->setShadowColor(Color::whiteColor());
            label->setShadowOffset({0, 1});
            ++viewsMade;
        }
        label->setText(titleForRow(picker, row, component));
        return label;
    }
    bool answersViewForRow() const override { return rowViews; }
    void didSelectRow(PickerView& picker, int row, int component) override {
        // Every wheel's selection is readable by now.
        calls.push_back(
            fmt::format("{} in {}: {}:{}", row, component, picker.selectedRow(0), picker.selectedRow(1)));
    }
};

class PickerViewTest : public ::testing::Test {
protected:
    void show(Clock& clock) {
        picker = std::make_shared<PickerView>(Rect(0, 20, 320, 216));
        picker->setDataSource(&clock);
        picker->setDelegate(&clock);
        window.addSubview(picker);
        window.layoutIfNeeded();
    }
    // Where a row shows in the window, while it is on screen.
    Point rowPoint(int row, int component) const {
        // The row must be on screen, because viewForRow gives null for others.
        View* view = picker->viewForRow(row, component);
        return view->convertPointToView(view->bounds().center(), nullptr);
    }

    testing_support::SimulatedTime time;
    Window window{{320, 260}, 1};
    HeadlessDriver driver{window};
    std::shared_ptr<PickerView> picker;
};

} // namespace

TEST_F(PickerViewTest, WheelsHaveTheirWidthsRowsAndTitles) {
    Clock clock;
    clock.rows = {12, 60, 2};
    clock.width = 80;
    show(clock);
    EXPECT_EQ(picker->numberOfComponents(), 3);
    EXPECT_EQ(picker->numberOfRows(2), 2);
    // Three wheels of 80 and two gaps of 4 make 248, and (320 - 248) / 2 = 36. The third wheel
    // starts at 36 + 2 × 84 = 204.
    EXPECT_EQ(picker->wheelFrame(0), Rect(36, 0, 80, 216)); // 3 × 80 and two gaps, in the middle
    EXPECT_EQ(picker->wheelFrame(2), Rect(204, 0, 80, 216));
    EXPECT_EQ(picker->rowSize(1), (Size{80, 44}));
    auto minutes = HeadlessControls::pickerRows(*picker, 1);
    ASSERT_EQ(minutes.size(), 60u);
    EXPECT_EQ(minutes[5], "05");
    EXPECT_EQ(HeadlessControls::pickerSelection(*picker), (std::vector<int>{0, 0, 0}));
    // The selected row stands in the band across the middle.
    EXPECT_NEAR(rowPoint(0, 1).y, 20 + 108, 0.5);
    EXPECT_EQ(picker->viewForRow(40, 1), nullptr); // off screen: no view
}

TEST_F(PickerViewTest, SelectingByCodeTurnsTheWheelWithoutTellingTheDelegate) {
    Clock clock;
    show(clock);
    picker->selectRow(7, 0, false);
    picker->selectRow(30, 1, true);
    // Both rows count as selected already, although the second wheel has yet to turn.
    EXPECT_EQ(HeadlessControls::pickerSelection(*picker), (std::vector<int>{7, 30}));
    driver.runFor(1);
    EXPECT_NEAR(rowPoint(30, 1).y, 20 + 108, 0.5);
    EXPECT_NEAR(rowPoint(7, 0).y, 20 + 108, 0.5);
    picker->selectRow(99, 1, false); // kept inside the rows
    EXPECT_EQ(picker->selectedRow(1), 59);
    // There are two wheels, so asking for a sixth gives -1, not a row.
    EXPECT_EQ(picker->selectedRow(5), -1);
    EXPECT_TRUE(clock.calls.empty());
}

TEST_F(PickerViewTest, ATappedRowTurnsToTheMiddleAndIsReported) {
    Clock clock;
    show(clock);
    picker->selectRow(7, 0, false);
    driver.tap(rowPoint(2, 1));       // two rows below the band
    EXPECT_TRUE(clock.calls.empty()); // reported once the wheel is at rest
    driver.runFor(1);
    // Reads as row 2 in wheel 1, with the hours at 7 and the minutes at 2.
    EXPECT_EQ(clock.calls, (std::vector<std::string>{"2 in 1: 7:2"}));
    EXPECT_NEAR(rowPoint(2, 1).y, 20 + 108, 0.5);
    driver.tap(rowPoint(2, 1)); // the selected row again: nothing new
    driver.runFor(1);
    EXPECT_EQ(clock.calls.size(), 1u);
}

TEST_F(PickerViewTest, AFlungWheelComesToRestOnAWholeRow) {
    Clock clock;
    show(clock);
    // The finger moves up 140 points, a little over three rows of 44, on the minutes wheel. Ending
    // beyond row 3 therefore takes the momentum after the finger lifts.
    driver.swipe({240, 200}, {240, 60});
    driver.runFor(3);
    int row = picker->selectedRow(1);
    EXPECT_GT(row, 3);
    // One report for the whole fling, not one for each row that passes.
    ASSERT_EQ(clock.calls.size(), 1u);
    EXPECT_EQ(clock.calls[0], fmt::format("{} in 1: 0:{}", row, row));
    EXPECT_NEAR(rowPoint(row, 1).y, 20 + 108, 0.5);

    HeadlessControls::turnPicker(driver, *picker, 0, 17);
    EXPECT_EQ(picker->selectedRow(0), 17);
    EXPECT_EQ(clock.calls.back(), fmt::format("17 in 0: 17:{}", row));
}

TEST_F(PickerViewTest, RowViewsOfTheDelegateAreHandedBackForReuse) {
    Clock clock;
    clock.rowViews = true;
    show(clock);
    int shown = clock.viewsMade;
    // Rows of 44 in a height of 216 leave at most six at least partly visible in a wheel, and
    // there are two wheels.
    EXPECT_LE(shown, 2 * 6);
    // The jumps are at least 19 rows long, so no visible row carries over and each stop needs a
    // full set of views.
    for (int row : {20, 40, 59, 10})
        picker->selectRow(row, 1, false);
    EXPECT_LE(clock.viewsMade, shown + 6); // the minutes' views are reused as they scroll
    // The title can be read although row 10 is selected and row 59 is off screen.
    EXPECT_EQ(HeadlessControls::pickerRows(*picker, 1)[59], "59");
    // Row views fill their row.
    EXPECT_EQ(picker->viewForRow(10, 1)->frame().size, picker->rowSize(1));
}

TEST_F(PickerViewTest, PickerSnapshot) {
    Clock clock;
    clock.rowViews = true;
    clock.width = 120;
    show(clock);
    // Selecting without animation leaves nothing in motion, so the image does not depend on how
    // much time has passed.
    picker->selectRow(7, 0, false);
    picker->selectRow(30, 1, false);
    window.layoutIfNeeded();
    EXPECT_EQ(testing_support::compareWithSnapshot(*picker->renderToImage(1), "ui/picker"), "");
}
