/*
 * Reads each setting from the shared store when asked and writes each change straight back, so no
 * copy here can go stale. The phase recording setting also steers the wake rule: it decides how
 * many rules are offered and can move the stored one. The titles, switches and table style are
 * built afresh on each call and belong to the caller.
 */
#include "app/alarm/CustomModeSettings.h"

#include "app/controls/UICustomSwitch.h"
#include "core/localization/Localization.h"
#include "core/settings/DataSource.h"
#include "platform/ui/TableView.h"

namespace orvelle {

bool CustomModeSettings::phasesRecordingOn() {
    return DataSource::data().boolForKey("PhasesRecordingOn");
}

bool CustomModeSettings::noisesRecordingOn() {
    return DataSource::data().boolForKey("NoisesRecordingOn");
}

std::int64_t CustomModeSettings::customAwakeMode() {
    return DataSource::data().integerForKey("CustomAwakeMode");
}

void CustomModeSettings::setPhasesRecordingOn(bool on) {
    SettingsData& settings = DataSource::data();
    settings.setObject("PhasesRecordingOn", on);
    // Without this the store could keep rule 2 while ruleCount offers just rows 0 and 1, leaving
    // no row checked. Rules 0 and 1 stay as they are, and turning phases on again does not bring
    // rule 2 back.
    if (!on && customAwakeMode() == byPhases)
        settings.setObject("CustomAwakeMode", exactTime);
}

void CustomModeSettings::setNoisesRecordingOn(bool on) {
    DataSource::data().setObject("NoisesRecordingOn", on);
}

void CustomModeSettings::setCustomAwakeMode(std::int64_t rule) {
    DataSource::data().setObject("CustomAwakeMode", rule);
}

int CustomModeSettings::ruleCount() {
    return phasesRecordingOn() ? 3 : 2;
}

std::vector<std::string> CustomModeSettings::settingTitles() {
    const Localization& localization = Localization::Instance();
    return {localization.localizationForKey("SleepPhasesOn"), localization.localizationForKey("NoisesOn")};
}

// The order must follow the rule constants, because the screens use the row number as the stored
// value. The third title is returned even while ruleCount is 2.
std::vector<std::string> CustomModeSettings::ruleTitles() {
    const Localization& localization = Localization::Instance();
    return {localization.localizationForKey("NoAlarm"), localization.localizationForKey("WakeUpAtExactTime"),
            localization.localizationForKey("WakeUpByPhases")};
}

std::shared_ptr<UICustomSwitch> CustomModeSettings::makeSwitch(bool on, std::function<void()> changed) {
    auto toggle = std::make_shared<UICustomSwitch>();
    // The switch keeps this handler, so whatever changed captures must still exist when a flip
    // runs it.
    toggle->addAction(ui::ValueChanged, [changed = std::move(changed)](ui::Control&) { changed(); });
    toggle->setOn(on, false);
    return toggle;
}

void CustomModeSettings::styleTable(ui::TableView& table) {
    table.setSeparatorColor(ui::Color::rgba(0.824, 0.863, 0.894, 1));
    auto background = std::make_shared<ui::View>();
    background->setHidden(true);
    table.setBackgroundView(background);
}

} // namespace orvelle
