#pragma once

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ui {
class PickerView;
}

namespace orvelle {

class AlarmClockViewController;

// The wake-time picker shown in a popover from the main screen: hour and minute wheels (and
// a half-of-day wheel on a 12-hour clock, as "Clocks24hMode" says at each call). Every turn
// of a wheel stores "WakeUpTime" (minutes after midnight) from all wheels and tells the main
// screen. Main thread only.
class SetAlarmViewController : public ui::ViewController,
                               private ui::PickerViewDataSource,
                               private ui::PickerViewDelegate {
public:
    static constexpr double rowLabelWidth = 100;
    static constexpr double rowLabelHeight = 30;

    SetAlarmViewController();
    ~SetAlarmViewController() override;

    // Not owned; told through updateWakeTime.
    void setAlarmClockViewController(AlarmClockViewController* screen) {
        m_alarmClockViewController = screen;
    }
    void viewDidLoad() override;

    // The wheels' rows that show minutes after midnight, and the minutes the rows mean.
    static std::vector<int> rowsForMinutes(std::int64_t minutes, bool clock24h);
    static std::int64_t minutesForRows(const std::vector<int>& rows, bool clock24h);
    // A wheel's row title.
    static std::string rowTitle(int row, int component, bool clock24h);

    ui::PickerView* wakeTimePickerView() const { return m_wakeTimePickerView.get(); }

private:
    int numberOfComponents(ui::PickerView& picker) override;
    int numberOfRows(ui::PickerView& picker, int component) override;
    double widthForComponent(ui::PickerView& picker, int component) override;
    bool answersWidthForComponent() const override { return true; }
    std::string titleForRow(ui::PickerView& picker, int row, int component) override;
    std::shared_ptr<ui::View> viewForRow(ui::PickerView& picker, int row, int component,
                                         std::shared_ptr<ui::View> reusing) override;
    bool answersViewForRow() const override { return true; }
    void didSelectRow(ui::PickerView& picker, int row, int component) override;

    std::shared_ptr<ui::PickerView> m_wakeTimePickerView;
    AlarmClockViewController* m_alarmClockViewController = nullptr;
};

} // namespace orvelle
