/*
 * Writes the time and the wake time into two labels, each skipped when its outlet is null. The
 * base class calls both update methods on load, and its timer then repeats only the time.
 */
#include "app/alarm/skins/DigitalClockViewController.h"

#include "app/alarm/AlarmClockViewController.h"
#include "app/utils/NWUtils.h"
#include "core/settings/DataSource.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Label.h"

namespace orvelle {

DigitalClockViewController::DigitalClockViewController(std::string interfaceName)
    : ClockViewController("DigitalClockViewController", std::move(interfaceName)) {
    bindOutlet("timeLabel", m_timeLabel);
    bindOutlet("alarmLabel", m_alarmLabel);
}

void DigitalClockViewController::viewDidLoad() {
    const foundation::Value& font = clockSkinInfo()["font"];
    const foundation::Value& size = clockSkinInfo()["font-size"];
    // Both keys must be usable, or the label keeps the font it has. This runs before the base
    // class writes the first time, so that text already appears in the skin's font.
    if (m_timeLabel && font.string() && size.isNumber())
        m_timeLabel->setFont(ui::Font(*font.string(), double(size.intValue())));
    ClockViewController::viewDidLoad();
}

void DigitalClockViewController::updateClockValues() {
    if (m_timeLabel)
        m_timeLabel->setText(
            NWUtils::timeFormattedStringFromDate(foundation::Date{foundation::Clock::shared().now()}));
}

void DigitalClockViewController::updateWakeTimeValue() {
    const SettingsData& settings = DataSource::data();
    // The timer does not refresh this label, so a change to the wake time or the 24-hour setting
    // needs a call to this method.
    if (m_alarmLabel)
        m_alarmLabel->setText(AlarmClockViewController::wakeTimeText(settings.integerForKey("WakeUpTime"),
                                                                     settings.boolForKey("Clocks24hMode")));
}

} // namespace orvelle
