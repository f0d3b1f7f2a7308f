#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class TableView;
}

namespace orvelle {

class UICustomSwitch;

// The custom alarm mode's three settings as both of its settings screens edit them, written
// to the settings store at once: "PhasesRecordingOn", "NoisesRecordingOn" and the wake rule
// "CustomAwakeMode" (noAlarm, exactTime or byPhases). Waking by phases needs recorded phases,
// so turning phase recording off moves that rule to the exact time. Main thread only.
class CustomModeSettings {
public:
    static constexpr std::int64_t noAlarm = 0;
    static constexpr std::int64_t exactTime = 1;
    static constexpr std::int64_t byPhases = 2;

    static bool phasesRecordingOn();
    static bool noisesRecordingOn();
    static std::int64_t customAwakeMode();

    static void setPhasesRecordingOn(bool on);
    static void setNoisesRecordingOn(bool on);
    static void setCustomAwakeMode(std::int64_t rule);

    // The rules offered: all three while phases are recorded, else the first two.
    static int ruleCount();
    // The localised titles of the two recording switches and of the three rules (by value).
    static std::vector<std::string> settingTitles();
    static std::vector<std::string> ruleTitles();

    // A recording switch set to on, whose every flip runs changed.
    static std::shared_ptr<UICustomSwitch> makeSwitch(bool on, std::function<void()> changed);
    // The screens' table look: light separators and no background view of its own.
    static void styleTable(ui::TableView& table);
};

} // namespace orvelle
