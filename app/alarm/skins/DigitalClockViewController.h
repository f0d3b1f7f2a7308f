#pragma once

#include "app/alarm/skins/ClockViewController.h"

namespace ui {
class Label;
}

namespace orvelle {

// A digital face: the time now in the skin's font ("font" at "font-size" points, when the
// skin names both) and the wake time beneath. Main thread only.
class DigitalClockViewController : public ClockViewController {
public:
    explicit DigitalClockViewController(std::string interfaceName);

    void viewDidLoad() override;
    void updateClockValues() override;
    void updateWakeTimeValue() override;

    ui::Label* timeLabel() const { return m_timeLabel.get(); }
    ui::Label* alarmLabel() const { return m_alarmLabel.get(); }

private:
    std::shared_ptr<ui::Label> m_timeLabel;
    std::shared_ptr<ui::Label> m_alarmLabel;
};

} // namespace orvelle
