/*
 * Fills in the settings that are missing and leaves stored values alone, except for an alarm mode
 * that is not valid. The entry used by the store first reads the device's language and a formatted
 * time, then applies the table of defaults within a single modify of the settings. The unit and
 * clock defaults derive from those two texts, so a caller that passes its own Device gets a result
 * that does not depend on the machine.
 */
#include "core/settings/DefaultSettings.h"

#include "core/localization/KRLocalization.h"
#include "core/settings/SettingsData.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace orvelle {
namespace {

using foundation::Dictionary;
using foundation::Value;

bool holdsValue(const Dictionary& data, std::string_view key) {
    const Value* value = data.find(key);
    // A key that holds null counts as missing and gets its default too.
    return value && !value->isNull();
}

void setDefault(Dictionary& data, std::string key, Value value) {
    if (!holdsValue(data, key))
        data.set(std::move(key), std::move(value));
}

// Whether a stored alarm mode names one of the valid ids: a number with that integral value.
bool isValidMode(const Value& stored, const std::vector<std::int64_t>& validModes) {
    if (!stored.isNumber())
        return false;
    double number = stored.doubleValue();
    // Whole numbers only: 2.5 is refused here and so cannot pass for mode 2. Infinity and NaN are
    // refused as well.
    if (!std::isfinite(number) || number != std::trunc(number))
        return false;
    return std::find(validModes.begin(), validModes.end(), stored.intValue()) != validModes.end();
}

// Characters as the 16-bit units the rule was made for count them.
std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80)
            continue; // continuation byte
        // A lead byte from 0xF0 up begins a four-byte UTF-8 character, which takes two UTF-16
        // units; the others take one. So "é", two bytes long, counts 1 and a four-byte emoji
        // counts 2.
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace

DefaultSettings::DefaultSettings(std::vector<std::int64_t> validModes)
    : m_validModes(std::move(validModes)) {}

void DefaultSettings::initDefaultData(SettingsData& data) {
    // Read before modify, so the language lookup and the formatting run outside the change to the
    // settings.
    auto device = Device::current();
    data.modify([&](Dictionary& values) { initDefaultData(values, m_validModes, device); });
}

DefaultSettings::Device DefaultSettings::Device::current() {
    Device device;
    // front() needs a list with at least one language in it.
    device.firstPreferredLanguage = KRLocalization::preferredLanguages().front();
    foundation::DateFormatter formatter;
    // Without a date the text's length depends on the time alone, which uses24HourClock relies on.
    formatter.setDateStyle(foundation::DateFormatter::Style::None);
    formatter.setTimeStyle(foundation::DateFormatter::Style::Medium);
    device.mediumTimeText = formatter.format(foundation::Date{foundation::Clock::shared().now()});
    return device;
}

void DefaultSettings::initDefaultData(Dictionary& data, const std::vector<std::int64_t>& validModes) {
    initDefaultData(data, validModes, Device::current());
}

void DefaultSettings::initDefaultData(Dictionary& data, const std::vector<std::int64_t>& validModes,
                                      const Device& device) {
    // The first valid mode is the fallback below, and front() is undefined for an empty list.
    ORVELLE_CHECK(!validModes.empty(),
                  "Build the application's valid alarm modes before the default settings.");
    bool usUnits = prefersUsUnits(device.firstPreferredLanguage);

    setDefault(data, "AccelerometerAvgLenght", 1.0);
    setDefault(data, "AccelerometerNoMotionTheshold", 0.08);
    setDefault(data, "AccelerometerTimeGate", 0.1);
    setDefault(data, "NoiseCrossInfluence", 0.01);
    setDefault(data, "WakeUpTime", 450);
    // A stored mode is replaced even when present if it is not valid: with modes 3 and 5, a stored
    // 4 becomes 3 and a stored 5 stays.
    if (const Value* mode = data.find("AlarmMode"); !mode || !isValidMode(*mode, validModes))
        data.set("AlarmMode", Value(validModes.front()));
    setDefault(data, "SelectedAlarm", 0);
    setDefault(data, "SelectedMusic", 0);
    setDefault(data, "TouchSounds", true);
    setDefault(data, "Clocks24hMode", uses24HourClock(device.mediumTimeText));
    setDefault(data, "MusicDuration", 20);
    setDefault(data, "CurrentClockSkin", 0);
    setDefault(data, "CustomClockSkinMode", 0);
    setDefault(data, "WeatherAvailable", true);
    // The language decides only while nothing is stored; once these values are saved, a change of
    // language leaves the units as they are.
    setDefault(data, "WeatherTemperatureUnit", usUnits ? 1 : 0);
    setDefault(data, "WeatherPressureUnit", usUnits ? 0 : 1);
    setDefault(data, "WeatherWindUnit", usUnits ? 0 : 2);
    setDefault(data, "GetBonusRunNumber", 5);
    setDefault(data, "FBAutoPostAvailable", false);
    setDefault(data, "FBShouldShowRegisterControllerOnStartupNumber", 2);
    setDefault(data, "PhasesRecordingOn", true);
    setDefault(data, "NoisesRecordingOn", true);
    setDefault(data, "CustomAwakeMode", 2);
    setDefault(data, "ScrollHintWasShown", false);
    setDefault(data, "fbLoginAddedInThisVersion", true);
}

bool DefaultSettings::uses24HourClock(std::string_view mediumTimeText) {
    // "23:15:42" has 8 units and means a 24-hour clock; "9:15:42 AM" has 10 and does not. Counting
    // bytes would fail for digits outside ASCII, which take several bytes each.
    return utf16Length(mediumTimeText) < 9;
}

bool DefaultSettings::prefersUsUnits(std::string_view language) {
    // The rule was made for a language list in which US English is plain "en" and other
    // English regions carry their own tag ("en-GB"); here US English is also "en-US".
    std::string tag;
    // "en_US" becomes "en-us" and matches, while "en-GB" becomes "en-gb" and does not. The cast is
    // needed because tolower is undefined for negative char values.
    for (char c : language)
        tag.push_back(c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c))));
    return tag == "en" || tag == "en-us";
}

} // namespace orvelle
