/*
 * Drives the settings of the custom alarm mode through taps and checks the stored values, the rows
 * shown and the main screen behind them. The sheet is opened from the main screen's edit button,
 * which shows only in mode 3. Two settings depend on each other: PhasesRecordingOn decides whether
 * the third wake-up rule is offered, and CustomAwakeMode holds the number of the chosen rule. The
 * last test repeats the main checks on the small-screen controller, which puts everything in one
 * table.
 */
#include "app/alarm/CustomModeSettingsViewController.h"
#include "app/alarm/CustomModeSettingsViewController_iPad.h"
#include "app/controls/UICustomSwitch.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/app/alarm/AlarmScreenFixture.h"

#include <gtest/gtest.h>

namespace {

using orvelle::CustomModeSettingsViewController;
using orvelle::CustomModeSettingsViewController_iPad;
using ui::IndexPath;

orvelle::SettingsData& settings() {
    return orvelle::DataSource::data();
}

std::vector<std::string> rowTexts(ui::TableView& table, int section = 0) {
    std::vector<std::string> texts;
    for (int row = 0; row < table.numberOfRows(section); ++row)
        texts.push_back(table.cellForRow({section, row})->textLabel().text());
    return texts;
}

// The rows that carry a checkmark.
std::vector<int> checkedRows(ui::TableView& table, int section = 0) {
    std::vector<int> rows;
    for (int row = 0; row < table.numberOfRows(section); ++row)
        if (table.cellForRow({section, row})->accessoryType() == ui::TableViewCellAccessory::Checkmark)
            rows.push_back(row);
    return rows;
}

// A rule's number in CustomAwakeMode is also its row. The phase rule comes last, so removing it
// leaves the numbers of the other two unchanged.
const std::vector<std::string> threeRules = {"No alarm", "Wake up at the exact time",
                                             "Wake up by sleep phases"};
const std::vector<std::string> twoRules = {"No alarm", "Wake up at the exact time"};

// The main screen showing the custom mode, and its settings opened from the edit button.
class CustomModeSettingsTest : public alarm_test::AlarmScreenFixture {
protected:
    // Stores mode 3 and has the screen appear again, which brings out the edit button, then taps
    // it. A test must store its other settings before this call, as the sheet shows them when it
    // opens. The reference is good only while the sheet is presented.
    CustomModeSettingsViewController_iPad& open() {
        settings().setObject("AlarmMode", std::int64_t(3));
        screen().viewDidAppear(false);
        EXPECT_FALSE(screen().editCustomModeButton()->isHidden());
        driver.tap(*screen().editCustomModeButton());
        driver.finishAnimations();
        window.display(); // the tables lay out their rows
        auto* sheet = dynamic_cast<ui::NavigationController*>(screen().presentedViewController());
        EXPECT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->modalPresentationStyle(), ui::ViewController::PresentationStyle::FormSheet);
        auto* shown = dynamic_cast<CustomModeSettingsViewController_iPad*>(sheet->topViewController());
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    void tapRow(ui::TableView& table, int row) {
        driver.tap(*table.cellForRow({0, row}));
        driver.finishAnimations();
    }
};

TEST_F(CustomModeSettingsTest, TheEditButtonShowsOnlyWithTheCustomMode) {
    for (std::int64_t mode : {0, 1, 2, 3}) {
        settings().setObject("AlarmMode", mode);
        screen().viewDidAppear(false);
        EXPECT_EQ(screen().editCustomModeButton()->isHidden(), mode != 3) << mode;
    }
}

TEST_F(CustomModeSettingsTest, TurningPhasesOffMovesRuleTwoToOneByTheSwitchOrItsRow) {
    for (bool byRow : {false, true}) {
        // Set anew in each round, because the first round ends with rule 1 stored.
        settings().setObject("PhasesRecordingOn", true);
        settings().setObject("CustomAwakeMode", std::int64_t(2));
        CustomModeSettingsViewController_iPad& sheet = open();
        ui::TableView& rules = *sheet.alarmTable();
        EXPECT_EQ(sheet.title(), "Custom");
        EXPECT_EQ(rowTexts(*sheet.settingsTable()),
                  (std::vector<std::string>{"Record sleep phases", "Record noises"}));
        EXPECT_EQ(rowTexts(rules), threeRules);
        EXPECT_EQ(checkedRows(rules), std::vector<int>{2});
        // The table is as tall as its rows, 56 points each: 168 for three rules and 112 once the
        // phase rule is gone.
        EXPECT_EQ(rules.frame().height(), 3 * 56);

        if (byRow)
            tapRow(*sheet.settingsTable(), 0);
        else
            driver.tap(*sheet.sleepPhasesSwitch());
        EXPECT_FALSE(sheet.sleepPhasesSwitch()->isOn()) << byRow;
        EXPECT_FALSE(settings().boolForKey("PhasesRecordingOn"));
        EXPECT_EQ(settings().integerForKey("CustomAwakeMode"), 1);
        EXPECT_EQ(rowTexts(rules), twoRules);
        EXPECT_EQ(checkedRows(rules), std::vector<int>{1});
        EXPECT_EQ(rules.frame().height(), 2 * 56);
        // The shadow picture has to follow the table when it shrinks.
        EXPECT_EQ(sheet.alarmShadowImage()->frame(), rules.frame());

        // Back on: three rules again, rule 1 kept.
        driver.tap(*sheet.sleepPhasesSwitch());
        EXPECT_TRUE(settings().boolForKey("PhasesRecordingOn"));
        // Rule 2 is not restored: the earlier choice was overwritten when phases went off.
        EXPECT_EQ(settings().integerForKey("CustomAwakeMode"), 1);
        EXPECT_EQ(rowTexts(rules), threeRules);
        EXPECT_EQ(checkedRows(rules), std::vector<int>{1});
        // The next round taps the edit button on the main screen, so the sheet has to be gone by
        // then.
        sheet.close();
        driver.finishAnimations();
    }
}

TEST_F(CustomModeSettingsTest, TheNoisesSwitchAndItsRowStoreTheirSetting) {
    settings().setObject("NoisesRecordingOn", true);
    CustomModeSettingsViewController_iPad& sheet = open();
    ASSERT_TRUE(sheet.noiseDisturbancesSwitch()->isOn());
    // A tap on the row flips the switch just as a tap on the switch does, and both must reach the
    // stored setting.
    tapRow(*sheet.settingsTable(), 1);
    EXPECT_FALSE(sheet.noiseDisturbancesSwitch()->isOn());
    EXPECT_FALSE(settings().boolForKey("NoisesRecordingOn"));
    driver.tap(*sheet.noiseDisturbancesSwitch());
    EXPECT_TRUE(settings().boolForKey("NoisesRecordingOn"));
}

TEST_F(CustomModeSettingsTest, ChoosingNoAlarmTellsTheMainScreenAtOnce) {
    settings().setObject("CustomAwakeMode", std::int64_t(1));
    CustomModeSettingsViewController_iPad& sheet = open();
    ASSERT_FALSE(screen().isNoAlarmMode());
    tapRow(*sheet.alarmTable(), 0);
    EXPECT_EQ(settings().integerForKey("CustomAwakeMode"), 0);
    // The sheet is still open here, so the main screen has to learn of the choice from the row tap
    // and not from the sheet closing.
    EXPECT_TRUE(screen().isNoAlarmMode());
    EXPECT_EQ(screen().wakeTimeLabel()->text(), "-- : --");
    EXPECT_FALSE(screen().setAlarmTimeButton()->isEnabled());
    EXPECT_EQ(checkedRows(*sheet.alarmTable()), std::vector<int>{0});

    // Row 2 exists only while phases are recorded. Choosing it gives the main screen a wake time
    // again.
    tapRow(*sheet.alarmTable(), 2);
    EXPECT_FALSE(screen().isNoAlarmMode());
    EXPECT_NE(screen().wakeTimeLabel()->text(), "-- : --");

    driver.tap(*driver.findByText("Close"));
    driver.finishAnimations();
    EXPECT_EQ(screen().presentedViewController(), nullptr);
}

TEST_F(CustomModeSettingsTest, AStoredPhaseRuleWithoutPhasesChecksNoRow) {
    // The sheet's own switch would have moved rule 2 to 1, so this pair is stored directly. Row 2
    // is missing from the table, and no other row may be checked in its place.
    settings().setObject("PhasesRecordingOn", false);
    settings().setObject("CustomAwakeMode", std::int64_t(2));
    CustomModeSettingsViewController_iPad& sheet = open();
    EXPECT_EQ(rowTexts(*sheet.alarmTable()), twoRules);
    EXPECT_TRUE(checkedRows(*sheet.alarmTable()).empty());
}

TEST_F(CustomModeSettingsTest, TheSmallScreenVariantKeepsTheSameRulesInOneGroupedTable) {
    settings().setObject("PhasesRecordingOn", true);
    settings().setObject("CustomAwakeMode", std::int64_t(2));
    auto small = std::make_shared<CustomModeSettingsViewController>();
    // Presented by hand, because the edit button in this application opens the iPad variant.
    auto navigation = std::make_shared<ui::NavigationController>(small);
    screen().presentViewController(navigation, false);
    driver.finishAnimations();
    window.display();
    ui::TableView& table = *small->table();
    ASSERT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(rowTexts(table, 0), (std::vector<std::string>{"Record sleep phases", "Record noises"}));
    // The row carries the very switch the controller exposes, so tapping that switch below acts on
    // the visible row.
    EXPECT_EQ(table.cellForRow({0, 0})->accessoryView().get(), small->sleepPhasesSwitch());
    EXPECT_EQ(rowTexts(table, 1), threeRules);
    EXPECT_EQ(checkedRows(table, 1), std::vector<int>{2});

    // The same step from rule 2 to rule 1 as on the larger sheet, with the rules now in section 1.
    driver.tap(*small->sleepPhasesSwitch());
    EXPECT_EQ(settings().integerForKey("CustomAwakeMode"), 1);
    EXPECT_EQ(rowTexts(table, 1), twoRules);
    EXPECT_EQ(checkedRows(table, 1), std::vector<int>{1});

    driver.tap(*table.cellForRow({1, 0}));
    driver.finishAnimations();
    EXPECT_EQ(settings().integerForKey("CustomAwakeMode"), 0);
    EXPECT_EQ(checkedRows(table, 1), std::vector<int>{0});

    // The close button is the custom view of the bar item; the cast throws if it is another kind
    // of view.
    auto& close = dynamic_cast<ui::Button&>(*small->navigationItem().leftBarButtonItem()->customView());
    EXPECT_EQ(close.title(), "Close");
    driver.tap(close);
    driver.finishAnimations();
    EXPECT_EQ(screen().presentedViewController(), nullptr);
}

} // namespace
