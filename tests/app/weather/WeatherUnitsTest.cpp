/*
 * Checks how the manager fills its unit tables from the bundle's WeatherUnits.plist, once in the
 * user's language and once in English. One test reads the shipped bundle; the others write small
 * bundles to a temporary folder, build a manager on them and compare labels and log. A missing
 * file is silent, a broken one is logged, and both leave the tables empty.
 */
#include "app/weather/WeatherManager.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using orvelle::WeatherManager;
using orvelle::WeatherUnit;

// Keeps just the labels, in row order; coefficients and types are not compared through it.
std::vector<std::string> unitTexts(const std::vector<WeatherUnit>& table) {
    std::vector<std::string> texts;
    for (const WeatherUnit& row : table)
        texts.push_back(row.unit);
    return texts;
}

void writeFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so it is closed and the text written out by the end of the
    // statement, before a manager reads the file.
    std::ofstream(path, std::ios::binary) << text;
}

// Besides the given temperature label, two oddities are built in: the hPa row has no type key but
// is still expected to load, and windspeed holds a string where an array belongs.
std::string unitsPlist(const std::string& temperatureUnit) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
        <key>temperature</key><array>
          <dict><key>unit</key><string>)" +
           temperatureUnit +
           R"(</string><key>coefficient</key><integer>1</integer><key>type</key><integer>0</integer></dict>
        </array>
        <key>pressure</key><array><dict><key>unit</key><string>hPa</string><key>coefficient</key><real>1.0</real></dict></array>
        <key>windspeed</key><string>not a table</string>
        </dict></plist>)";
}

TEST(WeatherUnits, TheBundleHasTheTablesTheDefaultSettingsIndex) {
    // Row order matters as much as content here: a unit is chosen by its index, so a row inserted
    // in the middle would shift the choices after it.
    WeatherManager manager(foundation::Bundle::main());
    // The defaults index temperature rows 0 and 1, pressure rows 0 and 1, wind rows 0 and 2.
    EXPECT_EQ(unitTexts(manager.temperatureUnits()), (std::vector<std::string>{"C", "F"}));
    EXPECT_EQ(manager.temperatureUnits()[0].type, 0);
    // The nonzero type is what marks Fahrenheit as needing more than a coefficient.
    EXPECT_NE(manager.temperatureUnits()[1].type, 0);
    EXPECT_EQ(unitTexts(manager.pressureUnits()), (std::vector<std::string>{"inHg", "hPa", "mmHg"}));
    EXPECT_DOUBLE_EQ(manager.pressureUnits()[1].coefficient, 1.0);
    EXPECT_EQ(unitTexts(manager.windSpeedUnits()), (std::vector<std::string>{"mph", "km/h", "m/s", "kn"}));
    EXPECT_DOUBLE_EQ(manager.windSpeedUnits()[2].coefficient, 1.0);
    EXPECT_EQ(unitTexts(manager.temperatureUnitsEN()), unitTexts(manager.temperatureUnits()));
    EXPECT_EQ(unitTexts(manager.windSpeedUnitsEN()), unitTexts(manager.windSpeedUnits()));
}

TEST(WeatherUnits, TheUsersLanguageGivesTheTablesAndEnglishTheLabels) {
    testing_support::TemporaryDirectory folder;
    writeFile(folder.path() / "en.lproj/WeatherUnits.plist", unitsPlist("Celsius"));
    writeFile(folder.path() / "de.lproj/WeatherUnits.plist", unitsPlist("Grad Celsius"));
    testing_support::ScopedEnvironment environment;
    // Set before the bundle and the manager are built, so both see German as the user's language.
    environment.set("LANGUAGE", "de");
    foundation::Bundle bundle(folder.path());
    WeatherManager manager(bundle);
    EXPECT_EQ(unitTexts(manager.temperatureUnits()), std::vector<std::string>{"Grad Celsius"});
    // The EN getters stay with en.lproj whatever the language is.
    EXPECT_EQ(unitTexts(manager.temperatureUnitsEN()), std::vector<std::string>{"Celsius"});
    EXPECT_EQ(unitTexts(manager.pressureUnits()), std::vector<std::string>{"hPa"});
    // A key that holds no array leaves its table empty.
    EXPECT_TRUE(manager.windSpeedUnits().empty());
}

TEST(WeatherUnits, AnUnreadableTableIsLoggedAndLeftEmpty) {
    testing_support::TemporaryDirectory folder;
    // The text breaks off inside the dict. This folder has English alone, so both reads meet the
    // same broken file, which makes two messages: the user's tables first, then the English ones.
    writeFile(folder.path() / "en.lproj/WeatherUnits.plist", "<plist><dict><key>temperature</key>");
    foundation::Bundle bundle(folder.path());
    std::vector<std::string> log;
    foundation::LogCapture capture([&](std::string_view line) { log.emplace_back(line); });
    WeatherManager manager(bundle);
    EXPECT_TRUE(manager.temperatureUnits().empty());
    EXPECT_TRUE(manager.pressureUnitsEN().empty());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("Error reading weather units plist: ", 0), 0u) << log[0];
    EXPECT_EQ(log[0].substr(log[0].size() - 11), "format: 100");
    EXPECT_EQ(log[1].rfind("Error reading English weather units plist: ", 0), 0u) << log[1];
}

TEST(WeatherUnits, AMissingTableLeavesTheTablesEmptyWithoutAMessage) {
    testing_support::TemporaryDirectory folder;
    // The language folder exists but holds no plist, which sets this apart from the broken file
    // above.
    std::filesystem::create_directories(folder.path() / "en.lproj");
    foundation::Bundle bundle(folder.path());
    std::vector<std::string> log;
    foundation::LogCapture capture([&](std::string_view line) { log.emplace_back(line); });
    WeatherManager manager(bundle);
    EXPECT_TRUE(manager.temperatureUnits().empty());
    EXPECT_TRUE(manager.temperatureUnitsEN().empty());
    EXPECT_TRUE(log.empty());
}

} // namespace
