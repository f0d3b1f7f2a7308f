/*
 * Lists the units for three weather values, one section each, and stores the index of the chosen
 * row. viewDidLoad copies two sets of unit lists from the weather manager: cells show names from
 * the first, and a tap logs the name from the English one. The section number indexes headerKeys,
 * unitKeys and both sets, so all must keep the order temperature, pressure, wind. Ticks are read
 * from the stored settings as cells are built, so a tap only has to store and reload.
 */
#include "app/settings/WeatherSettingsController.h"

#include "app/weather/WeatherManager.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/settings/DataSource.h"
#include "core/settings/SettingsData.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <string>

namespace orvelle {

namespace {

constexpr std::array<const char*, 3> headerKeys = {"_Loc_Temperature", "_Loc_Pressure", "_Loc_Wind"};

} // namespace

WeatherSettingsController::WeatherSettingsController(WeatherManager* weather)
    : SettingsListController("WeatherSettingsController", "optionsTableView"), m_weather(weather) {}

void WeatherSettingsController::viewDidLoad() {
    SettingsListController::viewDidLoad();
    // This must follow the base call, which makes the table when no outlet supplied it. The height
    // of 56 leaves room for the separator that newCell draws at y = 55.
    tableView()->setRowHeight(56);
    WeatherManager& weather = m_weather ? *m_weather : WeatherManager::instance();
    m_weatherUnits = {weather.temperatureUnits(), weather.pressureUnits(), weather.windSpeedUnits()};
    m_weatherUnitsEN = {weather.temperatureUnitsEN(), weather.pressureUnitsEN(), weather.windSpeedUnitsEN()};
    // The base class made this object the data source while the unit lists were still empty, so
    // the table has to ask for its row counts again.
    tableView()->reloadData();
}

void WeatherSettingsController::viewWillAppear(bool animated) {
    SettingsListController::viewWillAppear(animated);
    KREventsLogger::logger().logPageview(std::string_view("WeatherSettingsController"));
}

// The count is 3 by the array type, even before the lists are loaded; until then numberOfRows
// gives 0 for each section.
int WeatherSettingsController::numberOfSections(ui::TableView&) {
    return static_cast<int>(m_weatherUnits.size());
}

int WeatherSettingsController::numberOfRows(ui::TableView&, int section) {
    return static_cast<int>(m_weatherUnits.at(static_cast<std::size_t>(section)).size());
}

std::shared_ptr<ui::View> WeatherSettingsController::viewForHeader(ui::TableView& table, int section) {
    double width = table.bounds().width();
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 56));
    header->setBackgroundColor(ui::Color::rgba(0.87, 0.90, 0.95));
    auto label = std::make_shared<ui::Label>(ui::Rect(25, 0, width - 25, 56));
    label->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0));
    label->setFont(ui::Font("Helvetica-Bold", 16));
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setTextColor(ui::Color::rgba(0.29, 0.49, 0.67));
    // A section outside 0 to 2 gets a header without text instead of an index past the end of
    // headerKeys.
    if (section >= 0 && section < static_cast<int>(headerKeys.size()))
        label->setText(
            Localization::Instance().localizationForKey(headerKeys[static_cast<std::size_t>(section)]));
    header->addSubview(label);
    return header;
}

std::shared_ptr<ui::TableViewCell> WeatherSettingsController::cellForRow(ui::TableView& table,
                                                                         ui::IndexPath path) {
    auto cell = table.dequeueReusableCell("WeatherOptionCell");
    if (!cell)
        cell = newCell(table, "WeatherOptionCell", ui::TableViewCellStyle::Default, 16, true);
    auto section = static_cast<std::size_t>(path.section);
    const WeatherUnit& unit = m_weatherUnits.at(section).at(static_cast<std::size_t>(path.row));
    cell->textLabel().setText("       " + unit.unit);
    // The stored value is the row index itself, so a new order in the manager's unit list would
    // change what a saved setting means. A stored 1 under the first key ticks the second row of
    // the first section.
    bool chosen = DataSource::data().integerForKey(unitKeys.at(section)) == path.row;
    cell->setAccessoryType(chosen ? ui::TableViewCellAccessory::Checkmark : ui::TableViewCellAccessory::None);
    return cell;
}

void WeatherSettingsController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
    auto section = static_cast<std::size_t>(path.section);
    DataSource::data().setObject(unitKeys.at(section), foundation::Value(path.row));
    table.deselectRow(path, true);
    table.reloadData();
    const auto& english = m_weatherUnitsEN.at(section);
    // The two lists come from separate calls and may differ in length, so a row with no English
    // entry is logged with an empty label.
    std::string label = static_cast<std::size_t>(path.row) < english.size()
                            ? english[static_cast<std::size_t>(path.row)].unit
                            : "";
    KREventsLogger::logger().logEvent(className(), std::string(unitKeys.at(section)) + "Selected", label,
                                      path.row);
}

} // namespace orvelle
