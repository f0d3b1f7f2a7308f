/*
 * Runs a TableView in a headless window, with one Rows object serving as both its data source and
 * its delegate. A test fills Rows, show() attaches it and lays the table out, and the driver then
 * taps, drags and moves simulated time on. Results are read from the table's geometry and cells,
 * and from Rows::calls, which keeps callbacks in the order they came. A change to the row data
 * comes before the matching deleteRows or insertRows, because the table compares its old counts
 * with what the data source says then.
 */
#include "platform/ui/TableView.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessControls.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/Snapshot.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Rows of texts in sections, recording what the table tells it.
struct Rows : TableViewDataSource, TableViewDelegate {
    std::vector<std::vector<std::string>> sections;
    std::vector<std::string> headers, footers;
    // Looked up by row alone, so row 0 of section 1 takes heights[0] as well. When filled, it
    // needs an entry for each row of the longest section; when empty, the delegate reports that it
    // does not answer.
    std::vector<double> heights; // of section 0's rows, when answered
    // Unset means the delegate does not answer, which differs from an answer of 0. The reported
    // answer also guards heightForHeader, which reads the value without checking.
    std::optional<double> headerHeight;
    bool deletable = false;
    bool answersAccessory = false;
    bool swipeEntersEditing = false;
    TableViewCellAccessory accessory = TableViewCellAccessory::None;
    std::vector<std::string> calls;
    // Counts the cells created because none could be reused, so a test can tell reuse from
    // creation.
    int made = 0;

    // Each text carries the row's first index, so after an insertion or deletion it still tells
    // which row moved where.
    static Rows numbered(int count) {
        Rows rows;
        rows.sections.emplace_back();
        for (int row = 0; row < count; ++row)
            rows.sections[0].push_back(fmt::format("Row {}", row));
        return rows;
    }

    int numberOfSections(TableView&) override { return static_cast<int>(sections.size()); }
    int numberOfRows(TableView&, int section) override {
        return static_cast<int>(sections[static_cast<std::size_t>(section)].size());
    }
    // A reused cell comes with the content of its former row, so text and accessory are set on
    // every call and not just when the cell is new.
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) override {
        auto cell = table.dequeueReusableCell("Row");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Row");
            ++made;
        }
        cell->textLabel().setText(sections[std::size_t(path.section)][std::size_t(path.row)]);
        cell->setAccessoryType(accessory);
        return cell;
    }
    // headers may be shorter than sections; a section past its end has an empty title.
    std::string titleForHeader(TableView&, int section) override {
        return std::size_t(section) < headers.size() ? headers[std::size_t(section)] : "";
    }
    std::string titleForFooter(TableView&, int section) override {
        return std::size_t(section) < footers.size() ? footers[std::size_t(section)] : "";
    }
    // The row leaves the data before the table is told, so that the table finds the lower count
    // when it asks. The call is recorded first, which puts "commit" ahead of whatever deleteRows
    // causes.
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle, IndexPath path) override {
        calls.push_back(fmt::format("commit {}.{}", path.section, path.row));
        auto& rows = sections[std::size_t(path.section)];
        rows.erase(rows.begin() + path.row);
        table.deleteRows({path}, TableView::RowAnimation::Fade);
    }
    bool answersCommitEditingStyle() const override { return deletable; }

    double heightForRow(TableView&, IndexPath path) override { return heights[std::size_t(path.row)]; }
    bool answersHeightForRow() const override { return !heights.empty(); }
    double heightForHeader(TableView&, int) override { return *headerHeight; }
    bool answersHeightForHeader() const override { return headerHeight.has_value(); }
    void didSelectRow(TableView&, IndexPath path) override {
        calls.push_back(fmt::format("select {}.{}", path.section, path.row));
    }
    void didDeselectRow(TableView&, IndexPath path) override {
        calls.push_back(fmt::format("deselect {}.{}", path.section, path.row));
    }
    void accessoryButtonTapped(TableView&, IndexPath path) override {
        calls.push_back(fmt::format("accessory {}.{}", path.section, path.row));
    }
    bool answersAccessoryButtonTapped() const override { return answersAccessory; }
    // Row 0 refuses deletion, which gives every section a row to check the refusal with.
    TableViewCellEditingStyle editingStyleForRow(TableView&, IndexPath path) override {
        return path.row == 0 ? TableViewCellEditingStyle::None : TableViewCellEditingStyle::Delete;
    }
    // Changes the table's mode from inside its own callback, so the table has to cope with
    // entering editing while a swipe is being handled.
    void willBeginEditingRow(TableView& table, IndexPath path) override {
        calls.push_back(fmt::format("begin editing {}.{}", path.section, path.row));
        if (swipeEntersEditing)
            table.setEditing(true, true);
    }
    void didEndEditingRow(TableView&, IndexPath path) override {
        calls.push_back(fmt::format("end editing {}.{}", path.section, path.row));
    }
};

class TableViewTest : public ::testing::Test {
protected:
    // A table 320 × 440 points: ten rows of 44 points show at a time.
    void show(Rows& rows, TableView::Style style = TableView::Style::Plain) {
        table = std::make_shared<TableView>(Rect(0, 0, 320, 440), style);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        window.addSubview(table);
        // Cells come into being during layout, so this lets a test ask for them straight after
        // show().
        window.layoutIfNeeded();
    }
    std::string textAt(IndexPath path) const {
        auto* cell = table->cellForRow(path);
        return cell ? cell->textLabel().text() : "(no cell)";
    }
    // Converting to a null view gives window coordinates, which the driver's taps use. The row
    // must be on screen, since a row without a cell gives a null pointer here.
    Point centerOf(IndexPath path) const {
        auto* cell = table->cellForRow(path);
        return cell->convertPointToView(cell->bounds().center(), nullptr);
    }

    // Members are built in this order and destroyed in reverse: simulated time is in place before
    // the window and driver exist and outlasts them, and the driver needs the window it is given.
    testing_support::SimulatedTime time;
    Window window{{320, 480}, 1};
    HeadlessDriver driver{window};
    std::shared_ptr<TableView> table;
};

} // namespace

TEST_F(TableViewTest, OnlyRowsOnScreenHaveCellsAndCellsThatScrollAwayAreReused) {
    Rows rows = Rows::numbered(1000);
    show(rows);
    EXPECT_EQ(table->contentSize().height, 44000);
    EXPECT_EQ(table->visibleCells().size(), 10u);
    EXPECT_EQ(table->liveCellCount(), 10u);
    EXPECT_EQ(textAt({0, 9}), "Row 9");

    // The offset is 22020, which is 20 points into row 500, and the lower edge at 22460 is 20
    // points into row 510. Rows 500 to 510 make eleven.
    table->setContentOffset({0, 44 * 500 + 20});
    auto paths = table->indexPathsForVisibleRows();
    ASSERT_EQ(paths.size(), 11u); // a row cut at the top and one at the bottom
    EXPECT_EQ(paths.front(), (IndexPath{0, 500}));
    EXPECT_EQ(textAt({0, 510}), "Row 510");
    EXPECT_EQ(table->cellForRow({0, 5}), nullptr);
    EXPECT_EQ(table->cellForRow({0, 505})->frame(), Rect(0, 44 * 505, 320, 44));

    driver.drag({160, 400}, {160, 100}); // a finger flicks the list on
    driver.runFor(3);
    // The finger travels 300 points, so going further than that shows that the list coasted after
    // the release.
    EXPECT_GT(table->contentOffset().y, 44 * 500 + 20 + 300);
    EXPECT_LE(table->liveCellCount(), 12u);
    // Ten cells fill the first screen and the partly cut rows need one more; the long jump and the
    // flick get by with those.
    EXPECT_EQ(rows.made, 11);        // cells made at most once per place on screen
    EXPECT_TRUE(rows.calls.empty()); // scrolling selects nothing
}

TEST_F(TableViewTest, SectionsLayOutTitlesAndRowHeights) {
    Rows rows;
    rows.sections = {{"Alarm", "Smart", "No alarm"}, {"Custom"}};
    rows.headers = {"Modes", "More"};
    rows.footers = {"", "Installed packs add modes"};
    rows.heights = {44, 80, 44};
    show(rows);
    // Titles take 22 points and an empty one takes none. Section 0 has its header at 0 and rows at
    // 22, 66 and 146, ending at 190. The second header then fills 190 to 212, its row ends at 256
    // and the footer at 278.
    EXPECT_EQ(table->rectForHeader(0), Rect(0, 0, 320, 22));
    EXPECT_EQ(table->rectForRow({0, 1}), Rect(0, 66, 320, 80));
    EXPECT_EQ(table->rectForRow({0, 2}), Rect(0, 146, 320, 44));
    EXPECT_EQ(table->rectForFooter(0).height(), 0);
    EXPECT_EQ(table->rectForRow({1, 0}), Rect(0, 212, 320, 44)); // after the second header
    EXPECT_EQ(table->contentSize().height, 212 + 44 + 22);
    EXPECT_EQ(table->indexPathForRowAtPoint({100, 100}), (IndexPath{0, 1}));
    EXPECT_EQ(table->indexPathForRowAtPoint({100, 10}), std::nullopt); // a header

    auto contents = HeadlessControls::tableContents(*table);
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(contents[0].header, "Modes");
    EXPECT_EQ(contents[1].footer, "Installed packs add modes");
    ASSERT_EQ(contents[0].rows.size(), 3u);
    EXPECT_EQ(contents[0].rows[2].text, "No alarm");
    EXPECT_EQ(contents[1].rows[0].texts, std::vector<std::string>{"Custom"});
    EXPECT_EQ(table->headerView(1)->frame().y(), 190);
    EXPECT_EQ(HeadlessControls::tableContents(*table)[0].header, "Modes");

    // A delegate that answers a header height of 0 gets no header, title or not.
    rows.headerHeight = 0;
    // Heights are asked for again on a reload; setting the field alone would leave the layout as
    // it was.
    table->reloadData();
    EXPECT_EQ(table->rectForRow({0, 0}).y(), 0);
    EXPECT_EQ(table->headerView(0), nullptr);
}

TEST_F(TableViewTest, APlainHeaderStaysAtTheTopWhileItsSectionScrolls) {
    Rows rows = Rows::numbered(30);
    rows.sections.push_back({"Last"});
    rows.headers = {"Sounds", "Music"};
    show(rows);
    // The header's own place is at 0, so a y of 300 shows that it follows the offset.
    table->setContentOffset({0, 300});
    EXPECT_EQ(table->headerView(0)->frame().y(), 300);
    // The next section's header pushes it up as it arrives.
    double secondHeader = table->rectForHeader(1).y();
    // The second header lies at 22 + 30 * 44 = 1342, so the offset is 1332. A header held at the
    // top would reach down to 1354, and it is pushed up to end at 1342. The content is 1408 high,
    // which would end normal scrolling at 968, so this relies on the setter taking an offset past
    // the end.
    table->setContentOffset({0, secondHeader - 10});
    EXPECT_EQ(table->headerView(0)->frame().maxY(), secondHeader);
    EXPECT_EQ(table->headerView(1)->frame().y(), secondHeader);
}

TEST_F(TableViewTest, GroupedSectionsAreInsetWithGapsAndTitles) {
    Rows rows;
    rows.sections = {{"Phases", "Noises"}, {"No alarm", "Exact time", "By phases"}};
    rows.headers = {"", "Wake up"};
    rows.footers = {"", "Phases need recording"};
    show(rows, TableView::Style::Grouped);
    // Ten points on each side leave 300 of the 320. Section 0 has a gap of 10, two rows making 88
    // and another gap of 10; a title of 45 puts the next rows at 153. Three rows and 40 for the
    // footer bring the height to 325.
    EXPECT_EQ(table->rectForRow({0, 0}), Rect(10, 10, 300, 44));
    EXPECT_EQ(table->rectForRow({1, 0}), Rect(10, 10 + 88 + 10 + 45, 300, 44));
    EXPECT_EQ(table->contentSize().height, 10 + 88 + 10 + 45 + 132 + 40);
}

TEST_F(TableViewTest, ATapSelectsARowAndTheNextTapMovesTheSelection) {
    Rows rows = Rows::numbered(20);
    show(rows);
    driver.tap(centerOf({0, 2}));
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"select 0.2"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(table->cellForRow({0, 2})->isSelected());
    EXPECT_TRUE(table->cellForRow({0, 2})->textLabel().isHighlighted());

    rows.calls.clear();
    driver.tap(centerOf({0, 4}));
    // The old row's deselection is reported before the new selection, and the comparison fixes
    // that order.
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"deselect 0.2", "select 0.4"}));
    EXPECT_FALSE(table->cellForRow({0, 2})->isSelected());

    // By code the delegate is not told; an animated deselection fades the selected look.
    rows.calls.clear();
    table->selectRow({0, 6}, false);
    TableViewCell& cell = *table->cellForRow({0, 6});
    // The selected look is recognised by its shape: a visible subview that fills the row and holds
    // no views itself. A change in how the cell is built may need a change here.
    auto selectedLook = std::find_if(cell.subviews().begin(), cell.subviews().end(), [](auto& view) {
        return !view->isHidden() && view->frame() == Rect(0, 0, 320, 44) && !view->subviews().size();
    });
    ASSERT_NE(selectedLook, cell.subviews().end());
    table->deselectRow({0, 6}, true);
    // The state changes at once while the view stays visible until the fade is over, so the two
    // are checked apart.
    EXPECT_FALSE(cell.isSelected());
    EXPECT_FALSE((*selectedLook)->isHidden()); // still fading
    driver.finishAnimations();
    EXPECT_TRUE((*selectedLook)->isHidden());
    EXPECT_TRUE(rows.calls.empty());
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableViewTest, AnAccessoryTapIsASelectionUnlessTheDelegateAnswersIt) {
    Rows rows = Rows::numbered(5);
    rows.accessory = TableViewCellAccessory::DisclosureIndicator;
    show(rows);
    // An x of 310 falls on the indicator at the right end of the row, not on its text.
    driver.tap({310, centerOf({0, 1}).y});
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"select 0.1"}));
    rows.calls.clear();
    rows.answersAccessory = true;
    driver.tap({310, centerOf({0, 3}).y});
    driver.tap({100, centerOf({0, 3}).y});
    // The accessory tap leaves the selection on row 1. The later tap at x 100 is on the same row
    // but off the accessory, so that is the one that moves the selection.
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"accessory 0.3", "deselect 0.1", "select 0.3"}));
}

TEST_F(TableViewTest, InsertedAndDeletedRowsTakeTheNewCountsAtOnceAndMoveIntoPlace) {
    Rows rows = Rows::numbered(20);
    show(rows);
    table->selectRow({0, 5}, false);
    // Holding a share of the cell keeps it valid for the checks made after the table has dropped
    // it from the row.
    auto deleted = table->cellForRow({0, 1})->shared_from_this();
    rows.sections[0].erase(rows.sections[0].begin() + 1);
    table->deleteRows({{0, 1}}, TableView::RowAnimation::Fade);
    EXPECT_EQ(table->numberOfRows(0), 19);
    EXPECT_EQ(textAt({0, 1}), "Row 2");
    EXPECT_EQ(table->cellForRow({0, 1})->frame().y(), 44); // where it goes
    EXPECT_TRUE(table->cellForRow({0, 1})->isAnimating()); // while it is drawn moving up
    // Row 1 went from above the selected row 5, so the selection follows its content to 4. The
    // insertion at 0 further down takes it back to 5.
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 4}));
    EXPECT_EQ(textAt({0, 9}), "Row 10"); // came into view from below
    // The removed cell stays in the table for its fade. Its alpha already reads the final 0, as
    // the frame of a moving cell already reads its final place.
    EXPECT_EQ(deleted->superview(), table.get());
    EXPECT_EQ(deleted->alpha(), 0);
    driver.finishAnimations();
    EXPECT_EQ(deleted->superview(), nullptr);
    // Ten cells are on screen and one waits.
    EXPECT_EQ(table->liveCellCount(), 11u); // the deleted row's cell waits for reuse

    rows.sections[0].insert(rows.sections[0].begin(), "New first");
    table->insertRows({{0, 0}}, TableView::RowAnimation::Left);
    EXPECT_EQ(textAt({0, 0}), "New first");
    EXPECT_EQ(table->cellForRow({0, 0})->frame(), Rect(0, 0, 320, 44));
    EXPECT_EQ(textAt({0, 1}), "Row 0");
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 5}));
    driver.finishAnimations();
    EXPECT_EQ(table->contentSize().height, 20 * 44);

    // Counts that do not add up: the table shows what the data source has.
    std::vector<std::string> logged;
    foundation::LogCapture capture([&](std::string_view line) { logged.emplace_back(line); });
    // One deletion from 20 rows should leave 19, but the data now has 3. The table takes the 3 and
    // logs a single line about it.
    rows.sections[0].resize(3);
    table->deleteRows({{0, 0}}, TableView::RowAnimation::None);
    EXPECT_EQ(table->numberOfRows(0), 3);
    EXPECT_EQ(textAt({0, 2}), "Row 2");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("do not match"), std::string::npos);
}

TEST_F(TableViewTest, ScrollingToARowAtTheBottomPosition) {
    Rows rows = Rows::numbered(50);
    show(rows);
    table->scrollToRow({0, 30}, TableView::ScrollPosition::Bottom, true);
    driver.runFor(1);
    // The bottom of row 30 is at 31 * 44 = 1364, and taking off the table's height of 440 gives
    // 924.
    EXPECT_EQ(table->contentOffset().y, 31 * 44 - 440);
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), (IndexPath{0, 30}));
    table->scrollToRow({0, 49}, TableView::ScrollPosition::Top, false); // as far as the content goes
    // Row 49 at the top would need an offset of 2156, but the content of 2200 ends scrolling at
    // 1760.
    EXPECT_EQ(table->contentOffset().y, 50 * 44 - 440);
}

TEST_F(TableViewTest, ASwipeOffersTheDeleteButtonAndItsTapCommitsTheDeletion) {
    Rows rows = Rows::numbered(20);
    rows.deletable = true;
    show(rows);
    HeadlessControls::swipeRow(driver, *table, {0, 3});
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"begin editing 0.3"}));
    EXPECT_EQ(table->rowShowingDeleteConfirmation(), (IndexPath{0, 3}));
    Button* button = table->cellForRow({0, 3})->deleteButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->currentTitle(), "Delete");

    // A touch elsewhere takes the button away and selects nothing.
    driver.tap(centerOf({0, 6}));
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"begin editing 0.3", "end editing 0.3"}));
    EXPECT_EQ(table->cellForRow({0, 3})->deleteButton(), nullptr);

    rows.calls.clear();
    HeadlessControls::swipeRow(driver, *table, {0, 3});
    // Lets the button arrive at its resting place before the tap aims at it.
    driver.finishAnimations();
    driver.tap(*table->cellForRow({0, 3})->deleteButton());
    // The deletion is committed while the row still counts as being edited, so "end editing" comes
    // last.
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"begin editing 0.3", "commit 0.3", "end editing 0.3"}));
    driver.finishAnimations();
    EXPECT_EQ(textAt({0, 3}), "Row 4");
    EXPECT_EQ(table->rowShowingDeleteConfirmation(), std::nullopt);

    // Rows whose editing style is none, and tables whose data source does not commit
    // edits, take no swipe.
    rows.calls.clear();
    HeadlessControls::swipeRow(driver, *table, {0, 0});
    // Turned off while the table is in use: row 2 does offer deletion, so it is the data source's
    // answer that refuses this swipe.
    rows.deletable = false;
    HeadlessControls::swipeRow(driver, *table, {0, 2});
    EXPECT_TRUE(rows.calls.empty());
    EXPECT_EQ(table->rowShowingDeleteConfirmation(), std::nullopt);
}

TEST_F(TableViewTest, EditingModeShowsDeleteControlsWhereRowsOfferDeletion) {
    Rows rows = Rows::numbered(6);
    rows.deletable = true;
    show(rows);
    table->setEditing(true, true);
    driver.finishAnimations();
    EXPECT_EQ(table->cellForRow({0, 0})->deleteControl(), nullptr);
    Control* control = table->cellForRow({0, 2})->deleteControl();
    ASSERT_NE(control, nullptr);
    // The content moves 38 points to the right to make room for the delete control, and returns to
    // 0 when editing ends.
    EXPECT_EQ(table->cellForRow({0, 2})->contentView().frame().x(), 38);

    driver.tap(centerOf({0, 4})); // rows are not selected while editing
    driver.tap(*control);
    driver.finishAnimations();
    EXPECT_EQ(table->rowShowingDeleteConfirmation(), (IndexPath{0, 2}));
    driver.tap(*table->cellForRow({0, 2})->deleteButton());
    // Besides showing that the tap on row 4 selected nothing, this shows that the delete control,
    // unlike a swipe, brings no begin or end editing calls.
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"commit 0.2"}));
    EXPECT_EQ(table->numberOfRows(0), 5);

    table->setEditing(false);
    // Without an animation to wait for, the layout pass brings the cells up to date before they
    // are read.
    window.layoutIfNeeded();
    EXPECT_EQ(table->cellForRow({0, 2})->deleteControl(), nullptr);
    EXPECT_EQ(table->cellForRow({0, 2})->contentView().frame().x(), 0);
}

TEST_F(TableViewTest, ASwipeMayPutTheWholeTableIntoEditing) {
    // The sound list's way: a swipe on a song puts the table into editing mode.
    Rows rows = Rows::numbered(6);
    rows.deletable = true;
    rows.swipeEntersEditing = true;
    show(rows);
    HeadlessControls::swipeRow(driver, *table, {0, 2});
    driver.finishAnimations();
    EXPECT_TRUE(table->isEditing());
    EXPECT_NE(table->cellForRow({0, 4})->deleteControl(), nullptr);
    // Entering editing mode during the swipe must not take away the confirmation which that swipe
    // opened.
    EXPECT_EQ(table->rowShowingDeleteConfirmation(), (IndexPath{0, 2}));
    driver.tap(*table->cellForRow({0, 2})->deleteButton());
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"begin editing 0.2", "commit 0.2", "end editing 0.2"}));
    EXPECT_TRUE(table->isEditing()); // editing goes on until the owner ends it
}

namespace {

// A cell whose views come from an interface file, with an outlet of its own.
class SkinCell : public TableViewCell {
public:
    // The name given here is what "viewOutlet" in the interface text refers to; loading then fills
    // the member with the matching view.
    SkinCell() { bindOutlet("skinLabel", skinLabel); }
    std::shared_ptr<Label> skinLabel;
};

} // namespace

TEST_F(TableViewTest, ACellFromAnInterfaceFileBindsItsOwnOutletsInItsContentView) {
    // The interface text names the class as a string, so its factory must be registered before
    // loading.
    InterfaceLoader::registerClass("SkinCell", [] { return std::make_shared<SkinCell>(); });
    auto objects = InterfaceLoader::loadFromText(R"({"objects": [
        {"class": "SkinCell", "reuseIdentifier": "SkinCell", "frame": [0, 0, 320, 130],
         "subviews": [{"class": "Label", "viewOutlet": "skinLabel", "frame": [10, 100, 140, 20],
                       "text": "Classic"}]}]})",
                                                 nullptr, "SkinCell");
    ASSERT_TRUE(objects) << objects.error().message();
    auto cell =
        std::dynamic_pointer_cast<SkinCell>(InterfaceLoader::firstObjectOfClass(*objects, "SkinCell"));
    // The cast gives null for an object of another class, and an unbound outlet leaves skinLabel
    // null; either would break the lines below.
    ASSERT_TRUE(cell && cell->skinLabel);
    EXPECT_EQ(cell->reuseIdentifier(), "SkinCell");
    // The subview is listed directly under the cell but has to end up in the content view, which
    // is the part that shifts during editing.
    EXPECT_EQ(cell->skinLabel->superview(), &cell->contentView());
    EXPECT_EQ(cell->skinLabel->text(), "Classic");
}

TEST_F(TableViewTest, GroupedTableSnapshot) {
    Rows rows;
    rows.sections = {{"Sleep phases", "Noises"}, {"No alarm", "Exact time", "By phases"}};
    rows.headers = {"Recording", "Wake up"};
    rows.footers = {"", "Phases need recording"};
    show(rows, TableView::Style::Grouped);
    table->setFrame({0, 0, 320, 400});
    // These accessories are set on the live cells, not in Rows, so a reload before the picture is
    // taken would reset them through cellForRow.
    table->cellForRow({1, 1})->setAccessoryType(TableViewCellAccessory::Checkmark);
    table->cellForRow({0, 0})->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
    table->selectRow({0, 1}, false);
    // The new frame, accessories and selection have to be laid out before the table is drawn.
    window.layoutIfNeeded();
    auto image = table->renderToImage(1);
    EXPECT_EQ(testing_support::compareWithSnapshot(*image, "ui/grouped-table"), "");
}

TEST(TableViewCellTest, AnAccessoryMovedToAnotherCellStaysThereWhenTheFirstLetsGoOfIt) {
    // Reloading reuses cells in any order: the row of a shared switch may be shown by another
    // cell before the first one is given its new row.
    auto shared = std::make_shared<View>(Rect(0, 0, 94, 27));
    TableViewCell first(TableViewCellStyle::Default, "Row"), second(TableViewCellStyle::Default, "Row");
    first.setAccessoryView(shared);
    second.setAccessoryView(shared);
    // The first cell still refers to the view but is no longer its parent, so it may give up its
    // reference and must not remove the view from the second cell.
    first.setAccessoryView(nullptr);
    EXPECT_EQ(shared->superview(), &second);
    EXPECT_EQ(second.accessoryView(), shared);
    second.setAccessoryView(nullptr);
    EXPECT_EQ(shared->superview(), nullptr);
}

TEST(TableViewCellTest, TheValueStyleShowsTheDetailAtTheRightEndAndOtherStylesKeepTheirs) {
    struct Case {
        TableViewCellStyle style;
        bool detailShown;
        bool detailBesideText;
    };
    for (const Case& c :
         {Case{TableViewCellStyle::Default, false, false}, Case{TableViewCellStyle::Subtitle, true, false},
          Case{TableViewCellStyle::Value1, true, true}}) {
        TableViewCell cell(c.style, "Row");
        cell.setFrame({0, 0, 256, 58});
        cell.textLabel().setText("10 Tuesday");
        cell.detailTextLabel().setText("7:25");
        cell.layoutIfNeeded();
        Rect text = cell.textLabel().frame(), detail = cell.detailTextLabel().frame();
        EXPECT_EQ(!cell.detailTextLabel().isHidden(), c.detailShown);
        // The position checks hold for the side-by-side layout; for the other styles the
        // visibility check is enough.
        if (!c.detailBesideText)
            continue;
        EXPECT_EQ(detail.y(), text.y());
        EXPECT_LE(text.maxX(), detail.x());
        // A tolerance of 10 around width - 10 accepts a right edge from 20 points inside the
        // content up to its very end.
        EXPECT_NEAR(detail.maxX(), cell.contentView().bounds().width() - 10, 10);
        EXPECT_EQ(cell.detailTextLabel().textAlignment(), TextAlignment::Right);
    }
    // A cell turned to another style takes its layout.
    TableViewCell cell(TableViewCellStyle::Value1, "Row");
    // Starting from the style that shows the detail right-aligned makes both checks meaningful:
    // the detail must be hidden and its alignment put back to left.
    cell.setStyle(TableViewCellStyle::Default);
    EXPECT_TRUE(cell.detailTextLabel().isHidden());
    EXPECT_EQ(cell.detailTextLabel().textAlignment(), TextAlignment::Left);
}
