/*
 * Checks how initDefaultData fills a settings dictionary: which keys and types a new one receives,
 * which stored values survive, and how the device's language and clock text choose the weather
 * units and the 24-hour flag. Most tests pass a hand-made Device, so their results do not depend
 * on the machine. The last test reads the real locale and clock through Device::current(), and so
 * first replaces the home folder, the time and the environment.
 */
#include "core/settings/DefaultSettings.h"

#include "platform/foundation/UserDefaults.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

using foundation::Dictionary;
using foundation::Value;
using orvelle::DefaultSettings;

// Order matters: the first entry is what an invalid AlarmMode falls back to, here 0.
const std::vector<std::int64_t> kStandardModes{0, 1, 2, 3};

// An empty dictionary filled for this device gets units 0, 1 and 2, and the 24-hour clock, as the
// text has 8 characters.
DefaultSettings::Device germanDevice() {
    return {"de", "19:05:09"};
}

TEST(DefaultSettingsTest, FirstLaunchGetsTheWholeTableInOrderWithItsTypes) {
    Dictionary data;
    // English selects the units 1, 0, 0, and the 10-character time text turns Clocks24hMode off.
    DefaultSettings::initDefaultData(data, kStandardModes, {"en", "7:05:09\u202fPM"});
    Dictionary expected{
        {"AccelerometerAvgLenght", 1.0},
        {"AccelerometerNoMotionTheshold", 0.08},
        {"AccelerometerTimeGate", 0.1},
        {"NoiseCrossInfluence", 0.01},
        {"WakeUpTime", 450},
        {"AlarmMode", 0},
        {"SelectedAlarm", 0},
        {"SelectedMusic", 0},
        {"TouchSounds", true},
        {"Clocks24hMode", false},
        {"MusicDuration", 20},
        {"CurrentClockSkin", 0},
        {"CustomClockSkinMode", 0},
        {"WeatherAvailable", true},
        {"WeatherTemperatureUnit", 1},
        {"WeatherPressureUnit", 0},
        {"WeatherWindUnit", 0},
        {"GetBonusRunNumber", 5},
        {"FBAutoPostAvailable", false},
        {"FBShouldShowRegisterControllerOnStartupNumber", 2},
        {"PhasesRecordingOn", true},
        {"NoisesRecordingOn", true},
        {"CustomAwakeMode", 2},
        {"ScrollHintWasShown", false},
        {"fbLoginAddedInThisVersion", true},
    };
    // The key lists are compared in sequence, so a default added in another position fails here
    // even when its value is right.
    EXPECT_EQ(data.keys(), expected.keys());
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(data[key], value) << key;
        // The type is checked apart from the value, so that 1.0 written as an integer would fail
        // even if the two compared equal.
        EXPECT_EQ(data[key].type(), value.type()) << key;
    }
}

TEST(DefaultSettingsTest, StoredValuesAreKept) {
    // Zero and false count as stored values, so presence of a key decides, not its truth. The
    // temperature unit 1 differs from the 0 this device would get, and SelectedAlarmId is not in
    // the defaults table at all.
    Dictionary data{{"WakeUpTime", 300},
                    {"MusicDuration", 0},
                    {"TouchSounds", false},
                    {"AccelerometerAvgLenght", 4.0},
                    {"SelectedAlarmId", "rng-A New Day"},
                    {"WeatherTemperatureUnit", 1}};
    DefaultSettings::initDefaultData(data, kStandardModes, germanDevice());
    EXPECT_EQ(data["WakeUpTime"], Value(300));
    EXPECT_EQ(data["MusicDuration"], Value(0));
    EXPECT_EQ(data["TouchSounds"], Value(false));
    EXPECT_EQ(data["AccelerometerAvgLenght"], Value(4.0));
    EXPECT_EQ(data["SelectedAlarmId"], Value("rng-A New Day"));
    EXPECT_EQ(data["WeatherTemperatureUnit"], Value(1));
    // Stored keys keep their places; defaults follow them.
    EXPECT_EQ(data.keys().front(), "WakeUpTime");
    EXPECT_EQ(data["AccelerometerNoMotionTheshold"], Value(0.08));
    // A second run changes nothing.
    Dictionary once = data;
    // For an empty dictionary this English device would choose pressure 0, wind 0 and the 12-hour
    // clock. The German results from the first run stay, because by now they are stored values.
    DefaultSettings::initDefaultData(data, kStandardModes, {"en", "7:05:09 PM"});
    EXPECT_EQ(data, once);
}

TEST(DefaultSettingsTest, AnAlarmModeThatIsNotValidGoesBackToTheFirstValidOne) {
    struct Case {
        Value stored;
        std::vector<std::int64_t> validModes;
        Value expected;
    };
    // A whole-number double such as 2.0 matches mode 2 and keeps its own type, while 1.5 and the
    // string "1" match nothing. With modes {3, 0} a stored 7 becomes 3: the fallback is the first
    // in the list, not the smallest.
    const Case cases[] = {
        {Value(), kStandardModes, Value(0)},    {Value(7), kStandardModes, Value(0)},
        {Value(3), kStandardModes, Value(3)},   {Value(5), {0, 1, 2, 3, 5}, Value(5)},
        {Value(-1), kStandardModes, Value(0)},  {Value(2.0), kStandardModes, Value(2.0)},
        {Value(1.5), kStandardModes, Value(0)}, {Value("1"), kStandardModes, Value(0)},
        {Value(7), {3, 0}, Value(3)},
    };
    for (const auto& c : cases) {
        Dictionary data;
        // A null case leaves the key out altogether; a key that is present but holds null is tried
        // separately after the loop.
        if (!c.stored.isNull())
            data.set("AlarmMode", c.stored);
        DefaultSettings::initDefaultData(data, c.validModes, germanDevice());
        EXPECT_EQ(data["AlarmMode"], c.expected) << c.stored.intValue();
    }
    Dictionary withNull{{"AlarmMode", Value()}};
    DefaultSettings::initDefaultData(withNull, kStandardModes, germanDevice());
    EXPECT_EQ(withNull["AlarmMode"], Value(0));
}

TEST(DefaultSettingsTest, WeatherUnitsFollowTheFirstLanguage) {
    struct Case {
        const char* language;
        int temperature, pressure, wind;
    };
    // Letter case and the separator make no difference, but the region does: en-US gets 1, 0, 0
    // while en-GB gets the same units as German.
    const Case cases[] = {
        {"en", 1, 0, 0}, {"en-US", 1, 0, 0}, {"en_US", 1, 0, 0}, {"EN", 1, 0, 0},
        {"de", 0, 1, 2}, {"de-DE", 0, 1, 2}, {"en-GB", 0, 1, 2}, {"", 0, 1, 2},
    };
    for (const auto& c : cases) {
        Dictionary data;
        DefaultSettings::initDefaultData(data, kStandardModes, {c.language, "19:05:09"});
        EXPECT_EQ(data["WeatherTemperatureUnit"], Value(c.temperature)) << c.language;
        EXPECT_EQ(data["WeatherPressureUnit"], Value(c.pressure)) << c.language;
        EXPECT_EQ(data["WeatherWindUnit"], Value(c.wind)) << c.language;
    }
}

TEST(DefaultSettingsTest, TwentyFourHourClockWhenTheMediumTimeIsShorterThanNineCharacters) {
    struct Case {
        const char* text;
        bool expected;
    };
    // Only the length counts, in characters and not bytes. The two-character prefix takes 6 bytes,
    // so the last text is 10 bytes long but still passes with 6 characters. Exactly 9 characters
    // is already too long.
    const Case cases[] = {
        {"19:05:09", true},             // 8
        {"7:05:09", true},              // 7
        {"19:05:09 ", false},           // 9
        {"7:05:09 PM", false},          // 10
        {"7:05:09\u202fPM", false},     // 10, narrow space
        {"12:05:09 PM", false},         // 11
        {"\u5348\u5f8c7:05:09", false}, // 9 characters in 13 bytes
        {"\u5348\u5f8c7:05", true},     // 6 characters in 10 bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultSettings::uses24HourClock(c.text), c.expected) << c.text;
}

TEST(DefaultSettingsTest, TheDeviceIsReadFromTheLocaleAndTheClock) {
    testing_support::TemporaryHome home;
    foundation::UserDefaults::resetStandardForTesting();
    testing_support::SimulatedTime time(19 * 3600 + 5 * 60 + 9); // 1 January 2001, 19:05:09 UTC
    testing_support::ScopedEnvironment environment;
    // LANGUAGE is removed so that LC_ALL alone names the language, and TZ keeps the simulated time
    // from being shifted.
    environment.set("TZ", "UTC").set("LANGUAGE", std::nullopt).set("LC_ALL", "de_DE.UTF-8");
    auto german = DefaultSettings::Device::current();
    EXPECT_EQ(german.firstPreferredLanguage, "de-DE");
    EXPECT_EQ(german.mediumTimeText, "19:05:09");

    environment.set("LC_ALL", "en_US.UTF-8");
    auto american = DefaultSettings::Device::current();
    EXPECT_EQ(american.firstPreferredLanguage, "en-US");
    EXPECT_EQ(american.mediumTimeText, "7:05:09\u202fPM");

    Dictionary data;
    // Without a Device argument the current one is used, here the American one with its
    // 10-character time.
    DefaultSettings::initDefaultData(data, kStandardModes);
    EXPECT_EQ(data["Clocks24hMode"], Value(false));
    EXPECT_EQ(data["WeatherTemperatureUnit"], Value(1));

    // A language the program stored for itself comes first.
    foundation::UserDefaults::standard().setObject("AppleLanguages", foundation::Array{"de"});
    // LC_ALL still says en_US, so "de" can only come from the stored list.
    EXPECT_EQ(DefaultSettings::Device::current().firstPreferredLanguage, "de");
    // The standard defaults are shared, so the stored language must not pass on to later tests.
    foundation::UserDefaults::resetStandardForTesting();
}

} // namespace
