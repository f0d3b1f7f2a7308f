/*
 * Drives the statistics screen through its public calls and reads back its labels, frames, table
 * rows and recorded analytics. The fixture writes night folders into a temporary home, builds a
 * manager over them and a controller over the manager, and places the controller in a headless
 * window. Tests then press, tap, turn or delete and compare the result with expected values.
 * Animations must be run to their end before frames are read, so the helpers that can start them
 * also finish them. Clock, time zone and locale are fixed because the expected texts contain
 * weekdays, month names and hours.
 */
#include "app/statistics/StatisticsViewController.h"

#include "app/AppClasses.h"
#include "app/seams/KRTwitter.h"
#include "app/utils/SpyView.h"
#include "core/analytics/AnalyticsClient.h"
#include "core/analytics/KREventsLogger.h"
#include "core/settings/DataSource.h"
#include "history/chart/ChartViewController.h"
#include "history/graph/GLGraphView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "tests/history/NightFolders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nights_testing::NightFolder;
using nights_testing::StoredStats;
using orvelle::StatisticsManager;
using orvelle::StatisticsViewController;
using testing_support::utcDate;

// An aggregate, so a test can give just month and day, as in {3, 10}, and add cycles or clips only
// where they matter. The year is fixed in nameOf.
struct Night {
    int month;
    int day;
    // Must not be negative: write() converts it to std::size_t for the length of cycleMinutes,
    // where -1 would become an enormous size.
    std::int32_t cycles = 4;
    std::vector<std::string> clips = {};
};

// Handed to setTwitter by the test that needs the Twitter button to appear.
class Twitter final : public orvelle::KRTwitter {
public:
    bool twitterIsAvailable() const override { return true; }
};

// The statistics tab in a headless landscape window over a navigation controller, on a fresh
// home in UTC and US English with nights of 2026 written by the test.
class StatisticsViewControllerTest : public ::testing::Test {
protected:
    // Zone and locale are in place before SetUp runs, and so before a controller formats a text
    // such as "10 Tuesday" or "11:00 pm".
    StatisticsViewControllerTest() : zone("UTC") { environment.set("LC_ALL", "en_US.UTF-8"); }

    // Defaults, data source and analytics are reached through shared objects that outlive a single
    // test. The first two are put back to a known state here; the analytics queue is not emptied
    // but marked.
    void SetUp() override {
        orvelle::registerApplicationClasses();
        foundation::UserDefaults::resetStandardForTesting();
        orvelle::DataSource::data().replace({});
        orvelle::KREventsLogger::logger().startGAN("statistics-test", 0);
        // Taken last, after the logger has started, so that hits queued up to here, by an earlier
        // test or by the start itself, stay out of events().
        eventsMark = orvelle::AnalyticsClient::shared().queuedHits().size();
    }

    std::filesystem::path statFolder() const { return foundation::Sandbox::documentsPath() / "stat"; }
    // Each night begins at 23:00 UTC on its day. The name is the one thing write() derives from
    // that start, so the "11:00 pm" on the screen comes from it. The same day gives the same name,
    // which lets a test find a folder again with nameOf({3, 10}).
    static std::string nameOf(const Night& night) {
        return nights_testing::folderName(
            foundation::Clock::unixTime(utcDate(2026, night.month, night.day, 23, 0).absoluteTime));
    }
    // The length is 26700 seconds, 7:25, whatever the number of cycles, so a night begun at 23:00
    // ends at 6:25. Each cycle gets 90 minutes: 4 cycles make four entries, 0 cycles an empty
    // vector.
    std::filesystem::path write(const Night& night) const {
        return nights_testing::writeNightFolder(
            statFolder(), NightFolder{.name = nameOf(night),
                                      .stats = StoredStats{.cycles = night.cycles,
                                                           .lengthSeconds = 7 * 3600 + 25 * 60,
                                                           .cycleMinutes = std::vector<std::int32_t>(
                                                               std::size_t(night.cycles), 90)},
                                      .logMask = 0x0E,
                                      .logValues = std::vector<double>(600, 0.5),
                                      .clips = night.clips});
    }
    // The order counts: folders are on disk before the manager is built over them, and the view is
    // loaded before the anchor is set. The anchor decides which night is shown first. A second
    // call in one test adds to the folders already written unless the test removes them.
    void show(const std::vector<Night>& nights, foundation::Date anchor = utcDate(2026, 6, 1)) {
        for (const Night& night : nights)
            write(night);
        list = std::make_unique<StatisticsManager>(statFolder());
        // The controller gets a bare pointer and the fixture keeps ownership, so the manager has
        // to live for as long as the controller is in use.
        statistics = std::make_shared<StatisticsViewController>(list.get());
        statistics->view();
        statistics->setCurrentMonthYear(anchor);
        navigation = std::make_shared<ui::NavigationController>(statistics);
        window.setRootViewController(navigation);
        window.layoutIfNeeded();
        driver.finishAnimations();
    }
    // A turn is played by changing the window's size: {768, 1024} is portrait, {1024, 768}
    // landscape. Layout comes first and the animations after it, so frames read afterwards are the
    // settled ones.
    void turn(ui::Size size) {
        window.resize(size);
        window.layoutIfNeeded();
        driver.finishAnimations();
    }
    // The shown night's day, its month and where it stands in the list.
    struct Shown {
        std::string day;
        std::string month;
        // Counts only months that have nights: with nights in March and May, May is 1. It is -1
        // when no night is shown.
        int contentIndex;
        // The night's place within its month, oldest first, which is also its table row; -1 when
        // no night is shown.
        int itemIndex;
        bool operator==(const Shown&) const = default;
        // GoogleTest finds this function by argument-dependent lookup and prints both sides of a
        // failed comparison with it, instead of the raw bytes of the struct.
        friend void PrintTo(const Shown& shown, std::ostream* out) {
            *out << shown.day << " / " << shown.month << " / " << shown.contentIndex << ", "
                 << shown.itemIndex;
        }
    };
    Shown shown() const {
        return {statistics->dayLabel()->text(), statistics->monthYearLabel()->text(),
                statistics->currentContentIndex(), statistics->currentItemIndex()};
    }
    // The events recorded since the test began: category, action, label, value.
    std::vector<std::string> events() const {
        // A page view becomes "page" and its name, another hit its category, action and quoted
        // label. The quotes keep an empty label visible, as in SELECTED_DATE_CHANGED ''.
        std::vector<std::string> result;
        foundation::Array hits = orvelle::AnalyticsClient::shared().queuedHits();
        for (std::size_t i = eventsMark; i < hits.size(); ++i) {
            const foundation::Dictionary& hit = *hits[i].dictionary();
            const std::string* type = hit.find("type")->string();
            if (*type == "pageview") {
                result.push_back("page " + *hit.find("page")->string());
                continue;
            }
            result.push_back(*hit.find("category")->string() + " " + *hit.find("action")->string() + " '" +
                             *hit.find("label")->string() + "'");
        }
        return result;
    }
    bool editing() const { return statistics->isEditing(); }
    // Calls the table's commit method directly instead of playing a swipe. The row counts within
    // the shown month, so the same number means another night once the month changes.
    void deleteRow(int row) {
        statistics->commitEditingStyle(*statistics->calendarTableView(),
                                       ui::TableViewCellEditingStyle::Delete, {0, row});
        driver.finishAnimations();
    }

    // Members are built from top to bottom and destroyed in reverse, so the temporary home is
    // there before the other members and outlasts them.
    testing_support::TemporaryHome home;
    testing_support::ScopedEnvironment environment;
    testing_support::ScopedTimeZone zone;
    // The same day as show()'s default anchor, so a test that passes no anchor has clock and
    // anchor in agreement.
    testing_support::SimulatedTime time{utcDate(2026, 6, 1).absoluteTime};
    ui::Window window{{1024, 768}, 1};
    ui::HeadlessDriver driver{window};
    // Declared above the two controllers so that the fixture drops its references to them before
    // it destroys the manager they use.
    std::unique_ptr<StatisticsManager> list;
    std::shared_ptr<StatisticsViewController> statistics;
    std::shared_ptr<ui::NavigationController> navigation;
    std::size_t eventsMark = 0;
};

// From 3 April the first night of March is 24 days away and that of May 47, so March wins, and
// within it the 25th, 9 days away, beats the 10th. From 28 April the distances are 49 and 22 days,
// so May wins. From 12 March the 10th is 2 days away and the 25th 13.
TEST_F(StatisticsViewControllerTest, TheNightNearestTheAnchorIsShownWithItsFigures) {
    struct Case {
        foundation::Date anchor;
        Shown expected;
    };
    // Nights in March and May: an April anchor picks the month whose first night is nearer.
    for (const Case& c : {Case{utcDate(2026, 4, 3), {"25 Wednesday", "March 2026", 0, 1}},
                          Case{utcDate(2026, 4, 28), {"20 Wednesday", "May 2026", 1, 0}},
                          Case{utcDate(2026, 3, 12), {"10 Tuesday", "March 2026", 0, 0}}}) {
        SCOPED_TRACE(c.expected.day);
        // Each round starts from an empty folder, since show() writes the same three nights again.
        std::filesystem::remove_all(statFolder());
        show({{3, 10}, {3, 25}, {5, 20}}, c.anchor);
        EXPECT_EQ(shown(), c.expected);
        EXPECT_EQ(statistics->monthYearHeaderLabel()->text(), c.expected.month);
        EXPECT_FALSE(statistics->statisticsDetailView()->isHidden());
    }
    // These figures are read after the last round, but they would fit any of the three nights, as
    // write() gives them the same start and length.
    EXPECT_EQ(statistics->title(), "Statistics");
    EXPECT_EQ(statistics->sleepLengthLabel()->text(), "- 7:25");
    EXPECT_EQ(statistics->totalTimeOfSleepLabel()->text(), "7:25");
    EXPECT_EQ(statistics->wentToBedLabel()->text(), "11:00 pm");
    EXPECT_EQ(statistics->wokeUpLabel()->text(), "6:25 am");
    ASSERT_NE(statistics->navigationItem().rightBarButtonItem(), nullptr);
}

// Light phases number one more than deep ones, 4 + 1 = 5, except that a night without cycles has 0
// and not 1. The two clips of the first night give its two noise disturbances; the second night
// has none.
TEST_F(StatisticsViewControllerTest, PhaseCountsComeFromTheFittedCycles) {
    // 4 cycles: 4 deep phases between 5 light ones; none fitted: 0 and 0.
    show({{3, 10, 4, {"audio-10-20.wav", "audio-40-50.wav"}}, {3, 11, 0}}, utcDate(2026, 3, 10));
    EXPECT_EQ(statistics->deepSleepPhasesLabel()->text(), "4");
    EXPECT_EQ(statistics->lightSleepPhasesLabel()->text(), "5");
    EXPECT_EQ(statistics->noiseDisturbancesLabel()->text(), "2");
    statistics->buttonChangeDayPressed(1);
    EXPECT_EQ(statistics->deepSleepPhasesLabel()->text(), "0");
    EXPECT_EQ(statistics->lightSleepPhasesLabel()->text(), "0");
    EXPECT_EQ(statistics->noiseDisturbancesLabel()->text(), "0");
}

TEST_F(StatisticsViewControllerTest, DayArrowsCrossMonthEndsAndStopAtTheEnds) {
    // Tag 1 goes to the next newer night, -1 to the next older, and 0 stays. Going back from May
    // lands on the last night of March, not its first. After each step the table must list the new
    // month alone and have the shown night's row selected.
    show({{3, 10}, {3, 25}, {5, 20}}, utcDate(2026, 3, 10));
    struct Step {
        int tag;
        Shown expected;
    };
    for (const Step& step : {Step{-1, {"10 Tuesday", "March 2026", 0, 0}}, // the oldest night stays
                             Step{1, {"25 Wednesday", "March 2026", 0, 1}},
                             Step{1, {"20 Wednesday", "May 2026", 1, 0}},    // the next month's first
                             Step{1, {"20 Wednesday", "May 2026", 1, 0}},    // the newest night stays
                             Step{-1, {"25 Wednesday", "March 2026", 0, 1}}, // the last of March
                             Step{0, {"25 Wednesday", "March 2026", 0, 1}}}) {
        statistics->buttonChangeDayPressed(step.tag);
        EXPECT_EQ(shown(), step.expected) << "after " << step.tag;
        EXPECT_EQ(statistics->calendarTableView()->indexPathForSelectedRow(),
                  (ui::IndexPath{0, step.expected.itemIndex}));
        EXPECT_EQ(statistics->calendarTableView()->numberOfRows(0),
                  step.expected.month == "March 2026" ? 2 : 1);
    }
}

// Unlike the day arrows, going back a month lands on its first night: from May to 10 March, though
// the test had started on the 25th. The two presses that find no month to go to record no event,
// so only two changes follow the page view.
TEST_F(StatisticsViewControllerTest, MonthArrowsMoveToTheFirstNightOfTheNextOrPreviousMonth) {
    show({{3, 10}, {3, 25}, {5, 20}, {5, 22}}, utcDate(2026, 3, 25));
    statistics->buttonChangeMonthPressed(-1); // no earlier month: nothing happens
    EXPECT_EQ(shown(), (Shown{"25 Wednesday", "March 2026", 0, 1}));
    statistics->buttonChangeMonthPressed(1);
    EXPECT_EQ(shown(), (Shown{"20 Wednesday", "May 2026", 1, 0}));
    EXPECT_EQ(statistics->monthYearHeaderLabel()->text(), "May 2026");
    statistics->buttonChangeMonthPressed(1);
    EXPECT_EQ(shown(), (Shown{"20 Wednesday", "May 2026", 1, 0}));
    statistics->buttonChangeMonthPressed(-1);
    EXPECT_EQ(shown(), (Shown{"10 Tuesday", "March 2026", 0, 0}));
    EXPECT_EQ(events(), (std::vector<std::string>{
                            "page StatisticsViewController",
                            "StatisticsViewController SELECTED_MONTH_CHANGED 'May 2026'",
                            "StatisticsViewController SELECTED_MONTH_CHANGED 'March 2026'",
                        }));
}

TEST_F(StatisticsViewControllerTest, WithoutNightsTheDetailsHideAndTheArrowsDoNothing) {
    // No night is written, so the header falls back to June 2026, the month in which both the
    // anchor and the simulated clock stand.
    show({});
    EXPECT_EQ(shown(), (Shown{"", "June 2026", -1, -1}));
    EXPECT_EQ(statistics->monthYearHeaderLabel()->text(), "June 2026");
    EXPECT_TRUE(statistics->statisticsDetailView()->isHidden());
    EXPECT_TRUE(statistics->dayLabel()->isHidden());
    EXPECT_TRUE(statistics->sleepLengthLabel()->isHidden());
    // With no night in the list there is nothing to edit, so the button is missing, not merely
    // disabled.
    EXPECT_EQ(statistics->navigationItem().rightBarButtonItem(), nullptr);
    for (int tag : {1, -1}) {
        statistics->buttonChangeDayPressed(tag);
        statistics->buttonChangeMonthPressed(tag);
    }
    // Index 0 is already out of range in an empty list, so both calls have to return without
    // touching the state.
    statistics->loadStatisticsDetailsForIndexPath(0);
    deleteRow(0);
    EXPECT_EQ(shown(), (Shown{"", "June 2026", -1, -1}));
    EXPECT_EQ(statistics->calendarTableView()->numberOfRows(0), 0);
}

TEST_F(StatisticsViewControllerTest, RowsShowTheNightsAndATapSelectsOne) {
    show({{3, 10}, {3, 25}, {3, 28}}, utcDate(2026, 3, 28));
    ui::TableView& table = *statistics->calendarTableView();
    // Cells exist only once the table has been laid out; cellForRow could otherwise give nothing
    // to check.
    table.layoutIfNeeded();
    ASSERT_EQ(table.numberOfRows(0), 3);
    ui::TableViewCell* cell = table.cellForRow({0, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->style(), ui::TableViewCellStyle::Value1);
    EXPECT_EQ(cell->reuseIdentifier(), StatisticsViewController::cellIdentifier);
    EXPECT_EQ(cell->textLabel().text(), "10 Tuesday");
    EXPECT_EQ(cell->detailTextLabel().text(), "7:25");
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessory::DisclosureIndicator);
    // The detail stands at the right end of the row, the title at the left.
    EXPECT_GT(cell->detailTextLabel().frame().x(), cell->textLabel().frame().x());
    EXPECT_TRUE(table.cellForRow({0, 2})->isSelected());
    // Above the selected row a dark bar, elsewhere the row line.
    auto separator = [&](int row) {
        return table.cellForRow({0, row})->viewWithTag(StatisticsViewController::separatorTag);
    };
    // Needed before the cast below: a dynamic_cast of a null pointer also gives null, so a missing
    // separator would pass as a plain view.
    ASSERT_NE(separator(1), nullptr);
    EXPECT_EQ(separator(1)->frame(), (ui::Rect{0, 56, 256, 2}));
    EXPECT_EQ(dynamic_cast<ui::ImageView*>(separator(1)), nullptr);
    EXPECT_NE(dynamic_cast<ui::ImageView*>(separator(0)), nullptr);
    EXPECT_EQ(separator(0)->frame().y(), 56);

    driver.tap(*table.cellForRow({0, 0}));
    driver.finishAnimations();
    EXPECT_EQ(shown(), (Shown{"10 Tuesday", "March 2026", 0, 0}));
    // The chart must have changed along with the labels, so the folder it draws from is compared
    // too.
    EXPECT_EQ(statistics->chartViewController()->data()->folderName(), nameOf({3, 10}));
    EXPECT_EQ(events(), (std::vector<std::string>{"page StatisticsViewController",
                                                  "StatisticsViewController SELECTED_DATE_CHANGED ''"}));
    // A row outside the shown month is ignored.
    statistics->didSelectRow(table, {0, 7});
    statistics->loadStatisticsDetailsForIndexPath(-1);
    EXPECT_EQ(shown(), (Shown{"10 Tuesday", "March 2026", 0, 0}));
}

TEST_F(StatisticsViewControllerTest, DeletingNightsMovesTheSelectionAndTheLastEndsEditing) {
    // Worked out before the deletion, since the test later checks that exactly this folder is
    // gone.
    std::filesystem::path may = statFolder() / nameOf({5, 20});
    show({{3, 10}, {3, 25}, {5, 20}}, utcDate(2026, 5, 20));
    statistics->editTable();
    EXPECT_TRUE(editing());
    EXPECT_TRUE(statistics->calendarTableView()->isEditing());

    // The only night of May: the nearest remaining night is March's last.
    deleteRow(0);
    EXPECT_FALSE(std::filesystem::exists(may));
    EXPECT_EQ(shown(), (Shown{"25 Wednesday", "March 2026", 0, 1}));
    EXPECT_TRUE(editing());

    // A folder another program removed first: the delete fails and nothing else happens.
    std::filesystem::remove_all(statFolder() / nameOf({3, 10}));
    // Row 0 is now 10 March, as the shown month has changed. Its folder is already gone, so the
    // row stays and the selection does not move.
    deleteRow(0);
    EXPECT_EQ(shown(), (Shown{"25 Wednesday", "March 2026", 0, 1}));
    EXPECT_EQ(statistics->calendarTableView()->numberOfRows(0), 2);

    // After the rebuild the vanished 10 March no longer has a row, so row 0 is 25 March, the last
    // night left.
    statistics->rebuildContentsOnEditing(false);
    deleteRow(0);
    EXPECT_FALSE(editing());
    EXPECT_FALSE(statistics->calendarTableView()->isEditing());
    EXPECT_EQ(shown().contentIndex, -1);
    EXPECT_TRUE(statistics->statisticsDetailView()->isHidden());
    EXPECT_EQ(statistics->navigationItem().rightBarButtonItem(), nullptr);
    // One event for each deleteRow call: 20 May, the failed attempt on 10 March, and 25 March. The
    // event is therefore recorded even when the delete fails.
    std::vector<std::string> recorded = events();
    EXPECT_EQ(
        std::count(recorded.begin(), recorded.end(), "StatisticsViewController DATE_STATISTIC_DELETED ''"),
        3);
}

TEST_F(StatisticsViewControllerTest, FramesFollowTheOrientation) {
    show({{3, 10}});
    // What differs between the orientations. The six figure views keep their columns at x 15, 260
    // and 505 and their sizes; only their rows move, from 450 and 495 in landscape to 470 and 550
    // in portrait.
    struct Frames {
        ui::Rect wentToBed, wakeUp, lightPhases, deepPhases, totalSleep, noiseDisturbances;
        double detailY, detailHeight, tableHeight, chartBackgroundHeight;
        bool hasCalendarButton, topNavigationHidden;
        const char* greyBackground;
        const char* chartBackground;
    };
    // Also checks what holds in both orientations: the chart sits in the detail view at {10, 7},
    // and the detail view does not pass the window's right edge.
    auto check = [&](const Frames& expected) {
        EXPECT_EQ(statistics->wentToBedView()->frame(), expected.wentToBed);
        EXPECT_EQ(statistics->wakeUpView()->frame(), expected.wakeUp);
        EXPECT_EQ(statistics->lightPhasesView()->frame(), expected.lightPhases);
        EXPECT_EQ(statistics->deepPhasesView()->frame(), expected.deepPhases);
        EXPECT_EQ(statistics->totalSleepView()->frame(), expected.totalSleep);
        EXPECT_EQ(statistics->noiseDisturbancesView()->frame(), expected.noiseDisturbances);
        EXPECT_EQ(statistics->statisticsDetailView()->frame().y(), expected.detailY);
        EXPECT_EQ(statistics->statisticsDetailView()->frame().height(), expected.detailHeight);
        EXPECT_EQ(statistics->calendarTableView()->frame().height(), expected.tableHeight);
        EXPECT_EQ(statistics->chartBackgroundImageView()->frame().height(), expected.chartBackgroundHeight);
        EXPECT_EQ(statistics->navigationItem().leftBarButtonItem() != nullptr, expected.hasCalendarButton);
        EXPECT_EQ(statistics->topNavigationView()->isHidden(), expected.topNavigationHidden);
        EXPECT_EQ(statistics->greyBackgroundImageView()->image(), ui::Image::named(expected.greyBackground));
        EXPECT_EQ(statistics->chartBackgroundImageView()->image(),
                  ui::Image::named(expected.chartBackground));
        ui::View& chart = statistics->chartViewController()->view();
        EXPECT_EQ(chart.superview(), statistics->statisticsDetailView());
        EXPECT_EQ(chart.frame().origin, (ui::Point{10, 7}));
        // The detail view stays inside the window.
        EXPECT_LE(statistics->statisticsDetailView()->frame().maxX(), window.bounds().width());
    };
    // The table is 192 points shorter than the window both ways round: 768 - 576 here and 1024 -
    // 832 in portrait.
    const Frames landscape{{15, 450, 250, 40},
                           {15, 495, 250, 40},
                           {260, 450, 245, 40},
                           {260, 495, 245, 40},
                           {505, 450, 250, 40},
                           {505, 495, 250, 40},
                           9,
                           613,
                           576,
                           613,
                           false,
                           true,
                           "grey_bg_land.jpg",
                           "graph_bg_land.png"};
    const Frames portrait{{15, 470, 250, 40},
                          {15, 550, 250, 40},
                          {260, 470, 245, 40},
                          {260, 550, 245, 40},
                          {505, 470, 250, 40},
                          {505, 550, 250, 40},
                          100,
                          779,
                          832,
                          779,
                          true,
                          false,
                          "grey_bg.jpg",
                          "graph_bg.png"};
    check(landscape);
    EXPECT_EQ(statistics->calendarView()->frame().x(), 0);
    turn({768, 1024});
    check(portrait);
    // The list is 256 points wide, so at -256 it lies just outside the left edge.
    EXPECT_EQ(statistics->calendarView()->frame().x(), -256);
    // Turning back must undo each portrait value, which a single turn would not show.
    turn({1024, 768});
    check(landscape);
}

TEST_F(StatisticsViewControllerTest, TheMonthListSlidesOnlyInPortrait) {
    show({{3, 10}});
    auto listX = [&] { return statistics->calendarView()->frame().x(); };
    // Posts the notification by hand, as if a spy view had seen a touch, so no real touch position
    // is needed.
    auto spyHit = [&] {
        foundation::NotificationCenter::defaultCenter().post(orvelle::SpyView::hitDetectedNotification);
        driver.finishAnimations();
    };
    // Landscape: the list stays in view, a touch outside a drop-down leaves it there.
    spyHit();
    EXPECT_EQ(listX(), 0);

    turn({768, 1024});
    // The turn to portrait has moved the list out, so this toggle brings it in.
    statistics->toggleCalendarView();
    driver.finishAnimations();
    EXPECT_EQ(listX(), 0);
    spyHit();
    EXPECT_EQ(listX(), -256);

    // Editing brings the list in, done takes it out again.
    statistics->editTable();
    driver.finishAnimations();
    EXPECT_EQ(listX(), 0);
    statistics->doneEditingTable();
    driver.finishAnimations();
    EXPECT_EQ(listX(), -256);
    // The selection must be there again after editing, or the list would no longer point at the
    // night shown beside it.
    EXPECT_EQ(statistics->calendarTableView()->indexPathForSelectedRow(), (ui::IndexPath{0, 0}));
}

TEST_F(StatisticsViewControllerTest, TheTwitterButtonShowsOnlyWhereTwitterIsOffered) {
    show({{3, 10}});
    EXPECT_TRUE(statistics->shareOnTwitterButton()->isHidden());
    EXPECT_EQ(statistics->shareOnFacebookButton()->frame(), (ui::Rect{248, 50, 56, 56}));
    EXPECT_EQ(statistics->shareOnLabel()->frame(), (ui::Rect{84, 67, 153, 21}));

    // Offered: the buttons keep their places and the label moves to the left.
    statistics->viewWillDisappear(false);
    statistics->viewDidDisappear(false);
    statistics = std::make_shared<StatisticsViewController>(list.get());
    // Set before the controller goes into the window and its view is laid out, as the layout
    // depends on whether Twitter is offered.
    statistics->setTwitter(std::make_shared<Twitter>());
    navigation = std::make_shared<ui::NavigationController>(statistics);
    window.setRootViewController(navigation);
    window.layoutIfNeeded();
    EXPECT_FALSE(statistics->shareOnTwitterButton()->isHidden());
    // Compared with the frames above, the Facebook button stands 68 points further left, 248 to
    // 180, and the label 72, 84 to 12.
    EXPECT_EQ(statistics->shareOnFacebookButton()->frame(), (ui::Rect{180, 50, 56, 56}));
    EXPECT_EQ(statistics->shareOnLabel()->frame(), (ui::Rect{12, 67, 153, 21}));
}

} // namespace
