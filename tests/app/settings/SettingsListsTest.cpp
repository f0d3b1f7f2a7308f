/*
 * Opens the four screens behind the options list and checks which row is ticked, what a tap stores
 * and how the Back button works. A test seeds the settings store or the user defaults, opens a
 * screen, taps a row, then reads the ticks and the stored value again. Ticks are collected as a
 * list of rows, so both a missing and a second tick fail the comparison. open() must run before
 * the other helpers, as they work on the table it fetches.
 */
#include "app/settings/AlarmModeOptionController.h"
#include "app/settings/SensivityOptionController.h"
#include "app/settings/SpecialOfferSettingsViewController_iPad.h"
#include "app/settings/WeatherSettingsController.h"

#include "app/controls/UICustomSwitch.h"
#include "app/launch/AppDelegateCommon.h"
#include "app/weather/WeatherManager.h"
#include "core/settings/SettingsData.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/app/settings/SettingsFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using orvelle::DataSource;
using Accessory = ui::TableViewCellAccessory;

class SettingsListsTest : public settings_testing::SettingsFixture {
protected:
    // Belongs to the screen shown last; each open() replaces it along with the screen.
    ui::TableView* table = nullptr;

    void open(std::shared_ptr<orvelle::SettingsListController> screen) {
        show(screen);
        table = screen->tableView();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(table, nullptr);
    }
    ui::TableViewCell& cell(int row, int section = 0) {
        ui::TableViewCell* found = table->cellForRow({section, row});
        EXPECT_NE(found, nullptr) << section << "/" << row;
        return *found;
    }
    void tapRow(int row, int section = 0) {
        driver.tap(cell(row, section));
        driver.finishAnimations();
    }
    // Returns the ticked rows in ascending order, and an empty list when no row is ticked.
    std::vector<int> checkedRows(int section = 0) {
        std::vector<int> rows;
        for (int row = 0; row < table->numberOfRows(section); ++row)
            if (cell(row, section).accessoryType() == Accessory::Checkmark)
                rows.push_back(row);
        return rows;
    }
};

TEST_F(SettingsListsTest, AlarmModesListOneRowPerValidModeSizedToThem) {
    struct Case {
        std::vector<std::int64_t> modes;
        double listHeight;
        double frameHeight;
        const char* lastTitle; // mode m is named with m + 1; a key without text shows as itself
        const char* lastDescription;
    };
    // Each row is 95 high: 4 rows give 380 and 5 give 475, with the shadow image 6 higher at 386
    // and 481. The second case skips mode 4, so row 4 holds mode 5, whose name key ends in 6.
    for (const Case& c : {Case{{0, 1, 2, 3}, 380, 386, "Custom", "Your own wake window and sounds."},
                          Case{{0, 1, 2, 3, 5}, 475, 481, "_Loc_ModeName6", "_Loc_ModeDescr6"}}) {
        // Set again for each case, because the previous one stored its last mode.
        DataSource::data().setObject("AlarmMode", 1);
        // The function supplies the list of valid modes, so the case decides the number of rows.
        auto modes = std::make_shared<orvelle::AlarmModeOptionController>([&] { return c.modes; });
        open(modes);
        ASSERT_EQ(table->numberOfRows(0), static_cast<int>(c.modes.size()));
        EXPECT_EQ(table->frame().height(), c.listHeight);
        EXPECT_EQ(modes->shadowImageView()->frame().height(), c.frameHeight);
        EXPECT_EQ(checkedRows(), std::vector<int>{1});
        int last = static_cast<int>(c.modes.size()) - 1;
        EXPECT_EQ(cell(last).textLabel().text(), c.lastTitle);
        EXPECT_EQ(cell(last).detailTextLabel().text(), c.lastDescription);
        tapRow(last);
        // The mode is stored and not the row: in the second case a tap on row 4 must store 5.
        EXPECT_EQ(DataSource::data().integerForKey("AlarmMode"), c.modes.back());
        EXPECT_EQ(checkedRows(), std::vector<int>{last});
    }
}

TEST_F(SettingsListsTest, SensitivityChecksTheExactSquareAndStoresTheChoice) {
    struct Case {
        double stored;
        std::vector<int> checked;
    };
    // Row r stands for the square of r + 1, so the four rows hold 1, 4, 9 and 16. A stored 16
    // ticks row 3, while 2 lies between two squares and ticks nothing rather than the nearest row.
    for (const Case& c : {Case{1.0, {0}}, Case{2.0, {}}, Case{16.0, {3}}}) {
        DataSource::data().setObject("AccelerometerAvgLenght", c.stored);
        open(std::make_shared<orvelle::SensivityOptionController>());
        ASSERT_EQ(table->numberOfRows(0), 4);
        EXPECT_EQ(checkedRows(), c.checked) << c.stored;
    }
    // rfind limited to position 0 finds the spaces only at the very start, which makes it a prefix
    // test.
    EXPECT_EQ(cell(2).textLabel().text().rfind("   ", 0), 0u);
    // Row 2 is tapped twice, storing 9 both times: a tap on the ticked row must not clear it. Row
    // 1 then stores 4 and takes the tick over.
    for (int row : {2, 2, 1}) {
        tapRow(row);
        EXPECT_EQ(DataSource::data().objectForKey("AccelerometerAvgLenght"),
                  foundation::Value((row + 1.0) * (row + 1)));
        EXPECT_EQ(checkedRows(), std::vector<int>{row});
    }
}

TEST_F(SettingsListsTest, OffersSwitchWritesTheUserDefault) {
    auto& defaults = foundation::UserDefaults::standard();
    auto offers = std::make_shared<orvelle::SpecialOfferSettingsViewController_iPad>();
    open(offers); // absent: off
    ASSERT_EQ(table->numberOfRows(0), 1);
    EXPECT_EQ(cell(0).accessoryView().get(), offers->specialOfferSwitch());
    EXPECT_FALSE(offers->specialOfferSwitch()->isOn());
    for (bool expected : {true, false}) {
        tapRow(0);
        EXPECT_EQ(offers->specialOfferSwitch()->isOn(), expected);
        // Switching off is expected to leave a stored false behind.
        EXPECT_EQ(defaults.objectForKey(orvelle::AppDelegateCommon::specialOfferKey),
                  foundation::Value(expected));
    }
    // The value now comes from outside the screen, so a newly opened one has to read it to show
    // its switch on.
    defaults.setBool(orvelle::AppDelegateCommon::specialOfferKey, true);
    open(std::make_shared<orvelle::SpecialOfferSettingsViewController_iPad>());
    EXPECT_EQ(cell(0).accessoryView() != nullptr, true);
    // The cast to a reference throws if the accessory is another kind of view, which fails the
    // test.
    EXPECT_TRUE(dynamic_cast<orvelle::UICustomSwitch&>(*cell(0).accessoryView()).isOn());
}

TEST_F(SettingsListsTest, WeatherUnitsStoreTheChosenIndexPerSection) {
    orvelle::WeatherManager weather(foundation::Bundle::main());
    open(std::make_shared<orvelle::WeatherSettingsController>(&weather));
    ASSERT_EQ(table->numberOfSections(), 3);
    ASSERT_GE(table->numberOfRows(0), 2);
    // The indent is made of spaces in the text itself, so it is part of the comparison.
    EXPECT_EQ(cell(1, 0).textLabel().text(), "       " + weather.temperatureUnits()[1].unit);
    // Nothing has been stored yet, and a missing index counts as 0, which ticks the first row of
    // each section.
    for (int section = 0; section < 3; ++section)
        EXPECT_EQ(checkedRows(section), std::vector<int>{0}) << section;
    tapRow(1, 0);
    EXPECT_EQ(DataSource::data().integerForKey("WeatherTemperatureUnit"), 1);
    EXPECT_EQ(checkedRows(0), std::vector<int>{1});
    // The sections have separate keys, so choosing a temperature unit leaves the pressure index
    // alone.
    EXPECT_EQ(DataSource::data().integerForKey("WeatherPressureUnit"), 0);
}

TEST_F(SettingsListsTest, AUnitTableOfOneRowListsItChecked) {
    testing_support::TemporaryDirectory folder;
    std::filesystem::create_directories(folder.path() / "en.lproj");
    // Only the temperature list is given, with a single unit. The pressure section therefore has
    // no rows, and the screen must cope with that.
    std::ofstream(folder.path() / "en.lproj/WeatherUnits.plist") <<
        R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
        <key>temperature</key><array><dict><key>unit</key><string>K</string></dict></array>
        </dict></plist>)";
    foundation::Bundle bundle(folder.path());
    orvelle::WeatherManager weather(bundle);
    open(std::make_shared<orvelle::WeatherSettingsController>(&weather));
    ASSERT_EQ(table->numberOfRows(0), 1);
    EXPECT_EQ(table->numberOfRows(1), 0);
    EXPECT_EQ(checkedRows(0), std::vector<int>{0});
    tapRow(0, 0);
    EXPECT_EQ(DataSource::data().integerForKey("WeatherTemperatureUnit"), 0);
}

TEST_F(SettingsListsTest, EachListsBackButtonReturnsToTheOptions) {
    for (const char* screen : {"AlarmModeOptionController", "SensivityOptionController",
                               "WeatherSettingsController", "SpecialOfferSettingsViewController_iPad"}) {
        // A plain controller takes the place of the options list, since only the depth of the
        // stack matters here.
        show(std::make_shared<ui::ViewController>("Options"));
        // The screens are created by class name, which works because SetUp has registered the
        // classes.
        navigation->pushViewController(ui::ControllerRegistry::makeController(screen), false);
        driver.finishAnimations();
        ASSERT_EQ(navigation->viewControllers().size(), 2u) << screen;
        ui::View* back = driver.findByText("Back");
        ASSERT_NE(back, nullptr) << screen;
        driver.tap(*back);
        driver.finishAnimations();
        EXPECT_EQ(navigation->viewControllers().size(), 1u) << screen;
    }
}

} // namespace
