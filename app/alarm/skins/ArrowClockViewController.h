#pragma once

#include "app/alarm/skins/ClockViewController.h"

namespace orvelle {

class Arrow;

// An analogue face: hour and minute hands for the time now, and an alarm hand for the wake
// time ("WakeUpTime" on a 12-hour dial). The hands turn about (0.5, "anchorY") of their
// pictures (1.0, the bottom, when the skin has no "anchorY"). Main thread only.
class ArrowClockViewController : public ClockViewController {
public:
    explicit ArrowClockViewController(std::string interfaceName);

    void viewDidLoad() override;
    void updateClockValues() override;
    void updateWakeTimeValue() override;

    // The hands' values: minutes 0-60 and hours 0-12 of a local time of day, and 0-12 for a
    // wake time in minutes after midnight.
    static double minuteValue(int minute, int second) { return minute + second / 60.0; }
    static double hourValue(int hour, int minute) { return hour % 12 + minute / 60.0; }
    static double alarmValue(std::int64_t wakeMinutes);

    Arrow* hourArrow() const { return m_hourArrow.get(); }
    Arrow* minuteArrow() const { return m_minuteArrow.get(); }
    Arrow* alarmArrow() const { return m_alarmArrow.get(); }

private:
    std::shared_ptr<Arrow> m_hourArrow;
    std::shared_ptr<Arrow> m_minuteArrow;
    std::shared_ptr<Arrow> m_alarmArrow;
};

} // namespace orvelle
