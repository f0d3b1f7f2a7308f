/*
 * Turns the time of day and the stored wake time into hand values, which each Arrow maps to an
 * angle. viewDidLoad sets the hands' ranges and pivot, then lets the base class place them and
 * start the timer. The timer moves the hour and minute hands; the alarm hand moves when
 * updateWakeTimeValue is called. A hand whose outlet is null is skipped.
 */
#include "app/alarm/skins/ArrowClockViewController.h"

#include "app/alarm/skins/Arrow.h"
#include "core/settings/DataSource.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"

namespace orvelle {
namespace {

void setUpHand(Arrow* hand, double maxValue, ui::Point anchor) {
    if (!hand)
        return;
    hand->setMinValue(0);
    hand->setMaxValue(maxValue);
    hand->setMinAngle(0);
    hand->setMaxAngle(360);
    hand->setCenterLocation(anchor);
}

} // namespace

ArrowClockViewController::ArrowClockViewController(std::string interfaceName)
    : ClockViewController("ArrowClockViewController", std::move(interfaceName)) {
    bindOutlet("hourArrow", m_hourArrow);
    bindOutlet("minuteArrow", m_minuteArrow);
    bindOutlet("alarmArrow", m_alarmArrow);
}

void ArrowClockViewController::viewDidLoad() {
    const foundation::Value& anchorY = clockSkinInfo()["anchorY"];
    ui::Point anchor{0.5, anchorY.isNumber() ? anchorY.doubleValue() : 1.0};
    setUpHand(m_minuteArrow.get(), 60, anchor);
    setUpHand(m_hourArrow.get(), 12, anchor);
    setUpHand(m_alarmArrow.get(), 12, anchor);
    // Has to come last: the base class places the hands at once, and with an Arrow's default range
    // of 0 to 1, minute 30 would be clamped to 1 and drawn at 360 degrees.
    ClockViewController::viewDidLoad();
}

double ArrowClockViewController::alarmValue(std::int64_t wakeMinutes) {
    // Noon stays 12, the same spot on the dial as 0; 1170 (19:30) becomes 450, then 7.5, drawn at
    // 225 degrees.
    return double(wakeMinutes <= 720 ? wakeMinutes : wakeMinutes - 720) / 60;
}

void ArrowClockViewController::updateClockValues() {
    foundation::DateComponents now =
        foundation::Calendar().components(foundation::Date{foundation::Clock::shared().now()});
    int hour = now.hour.value_or(0), minute = now.minute.value_or(0), second = now.second.value_or(0);
    if (m_minuteArrow)
        m_minuteArrow->setValue(minuteValue(minute, second), false);
    if (m_hourArrow)
        m_hourArrow->setValue(hourValue(hour, minute), false);
}

void ArrowClockViewController::updateWakeTimeValue() {
    if (m_alarmArrow)
        m_alarmArrow->setValue(alarmValue(DataSource::data().integerForKey("WakeUpTime")), false);
}

} // namespace orvelle
