/*
 * Converts the stored wake time into picker rows and back. viewDidLoad attaches the picker, loads
 * its wheels and turns them to the stored time; after that, didSelectRow reads the wheels, stores
 * the minutes and then notifies the alarm screen. rowsForMinutes, minutesForRows and rowTitle
 * share one row layout, so a change to one must be made in the others. The clock setting decides
 * that layout and is passed to them as an argument.
 */
#include "app/alarm/SetAlarmViewController.h"

#include "app/alarm/AlarmClockViewController.h"
#include "core/localization/ViewLocalization.h"
#include "core/settings/DataSource.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"

#include <fmt/format.h>

namespace orvelle {
namespace {

bool clock24h() {
    return DataSource::data().boolForKey("Clocks24hMode");
}

} // namespace

SetAlarmViewController::SetAlarmViewController() : ui::ViewController("SetAlarmViewController") {
    bindOutlet("wakeTimePickerView", m_wakeTimePickerView);
}

SetAlarmViewController::~SetAlarmViewController() {
    // The picker is shared and may outlive this controller, so its plain pointers back are cleared
    // here.
    if (m_wakeTimePickerView) {
        m_wakeTimePickerView->setDelegate(nullptr);
        m_wakeTimePickerView->setDataSource(nullptr);
    }
}

void SetAlarmViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    ViewLocalization::localizeView(view(), true);
    if (!m_wakeTimePickerView)
        return;
    m_wakeTimePickerView->setDataSource(this);
    m_wakeTimePickerView->setDelegate(this);
    // The wheels must have their rows before any can be selected, so the reload comes ahead of the
    // selection below.
    m_wakeTimePickerView->reloadAllComponents();
    bool twentyFour = clock24h();
    auto rows = rowsForMinutes(DataSource::data().integerForKey("WakeUpTime"), twentyFour);
    for (int component = 0; component < int(rows.size()); ++component)
        m_wakeTimePickerView->selectRow(rows[std::size_t(component)], component, false);
}

// Expects 0 to 1439, as larger values are not wrapped. On a 24-hour clock the rows are the hour
// and minute themselves: 435 gives {7, 15}.
std::vector<int> SetAlarmViewController::rowsForMinutes(std::int64_t minutes, bool twentyFour) {
    if (twentyFour)
        return {int(minutes / 60), int(minutes - 60 * (minutes / 60))};
    std::int64_t inHalf = minutes < 720 ? minutes : minutes - 720;
    int hour = int(inHalf / 60);
    // Row 0 of the 12-hour wheel reads 1, so an hour sits one row lower than its number and 12
    // sits at row 11. Midnight, 0, gives {11, 0, 0}; 810 leaves 90 in its half and gives {0, 30,
    // 1}, which is 1:30 PM.
    return {hour < 1 ? 11 : hour - 1, int(inHalf % 60), minutes >= 720 ? 1 : 0};
}

std::int64_t SetAlarmViewController::minutesForRows(const std::vector<int>& rows, bool twentyFour) {
    // A wheel missing from the list counts as row 0, so a short list never reads out of bounds.
    auto row = [&rows](std::size_t index) { return index < rows.size() ? std::int64_t(rows[index]) : 0; };
    if (twentyFour)
        return row(1) % 60 + 60 * (row(0) % 24);
    // Adding 1 before the remainder turns row 11 into hour 0, so 12 counts as the start of its
    // half: {11, 0, 1} gives 720, noon, and {0, 30, 1} gives 30 + 60 + 720 = 810.
    return row(1) % 60 + 60 * ((row(0) + 1) % 12) + (row(2) == 1 ? 720 : 0);
}

// The remainders match those in minutesForRows, so a title names the time its row stores. Minutes
// are padded to two digits: row 5 reads "05".
std::string SetAlarmViewController::rowTitle(int row, int component, bool twentyFour) {
    if (component == 0)
        return fmt::format("{}", twentyFour ? row % 24 : row % 12 + 1);
    if (component == 1)
        return fmt::format("{:02}", row % 60);
    return row == 0 ? "AM" : "PM";
}

int SetAlarmViewController::numberOfComponents(ui::PickerView&) {
    return clock24h() ? 2 : 3;
}

int SetAlarmViewController::numberOfRows(ui::PickerView&, int component) {
    if (component == 0)
        return clock24h() ? 24 : 12;
    return component == 1 ? 60 : 2;
}

double SetAlarmViewController::widthForComponent(ui::PickerView&, int) {
    return clock24h() ? 120 : 80;
}

std::string SetAlarmViewController::titleForRow(ui::PickerView&, int row, int component) {
    return rowTitle(row, component, clock24h());
}

std::shared_ptr<ui::View> SetAlarmViewController::viewForRow(ui::PickerView& picker, int row, int component,
                                                             std::shared_ptr<ui::View> reusing) {
    // A null or non-label view makes the cast null and leads to a new label. A reused one already
    // has its style, so just the text is set again.
    auto label = std::dynamic_pointer_cast<ui::Label>(reusing);
    if (!label) {
        label = std::make_shared<ui::Label>(ui::Rect{0, 0, rowLabelWidth, rowLabelHeight});
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setFont(ui::Font::boldSystemFont(22));
        label->setShadowColor(ui::Color::whiteColor());
        label->setShadowOffset({0, 1});
        label->setBackgroundColor(ui::Color::clear());
    }
    label->setText(titleForRow(picker, row, component));
    return label;
}

// The turned wheel's row and component are ignored, since the total needs every wheel. The time is
// stored before updateWakeTime, which is given no value.
void SetAlarmViewController::didSelectRow(ui::PickerView& picker, int, int) {
    bool twentyFour = clock24h();
    std::vector<int> rows;
    for (int component = 0; component < (twentyFour ? 2 : 3); ++component)
        rows.push_back(picker.selectedRow(component));
    DataSource::data().setObject("WakeUpTime", minutesForRows(rows, twentyFour));
    if (m_alarmClockViewController)
        m_alarmClockViewController->updateWakeTime();
}

} // namespace orvelle
