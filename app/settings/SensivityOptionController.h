#pragma once

#include "app/settings/SettingsListController.h"

namespace orvelle {

// How sensitive the engine is to movement: the number of accelerometer samples it averages
// ("AccelerometerAvgLenght", (row + 1)² from 1 to 16), four rows from maximum to low. Main
// thread only.
class SensivityOptionController : public SettingsListController {
public:
    SensivityOptionController();

    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
};

} // namespace orvelle
