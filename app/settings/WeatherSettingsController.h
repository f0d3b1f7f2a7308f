#pragma once

#include "app/settings/SettingsListController.h"
#include "app/weather/WeatherUnitTables.h"

#include <array>
#include <vector>

namespace orvelle {

class WeatherManager;

// The unit of each weather value: a section each for temperature, pressure and wind, the
// chosen row's index stored at once ("WeatherTemperatureUnit", "WeatherPressureUnit",
// "WeatherWindUnit"). Main thread only.
class WeatherSettingsController : public SettingsListController {
public:
    static constexpr std::array<const char*, 3> unitKeys = {"WeatherTemperatureUnit", "WeatherPressureUnit",
                                                            "WeatherWindUnit"};

    // weather: the manager whose unit tables are listed (nullptr: the program's).
    explicit WeatherSettingsController(WeatherManager* weather = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSections(ui::TableView& table) override;
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, int section) override;
    double heightForHeader(ui::TableView&, int) override { return 56; }
    bool answersHeightForHeader() const override { return true; }
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

private:
    WeatherManager* m_weather;
    std::array<std::vector<WeatherUnit>, 3> m_weatherUnits;
    std::array<std::vector<WeatherUnit>, 3> m_weatherUnitsEN;
};

} // namespace orvelle
