#pragma once

#include "app/tabs/NWViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class TableView;
}

namespace orvelle {

class UICustomSwitch;

// The custom alarm mode's settings for small screens, in one grouped table: section 0 holds
// the two recording switches, section 1 the wake rules. Every change is stored at once and
// the table redrawn from the store; nobody is told. Main thread only.
class CustomModeSettingsViewController : public NWViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
public:
    static constexpr const char* pageName = "CustomModeSettingsViewController";

    CustomModeSettingsViewController();
    ~CustomModeSettingsViewController() override;

    void viewDidLoad() override;
    void phasesValueChanged();
    void noisesValueChanged();

    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    ui::TableView* table() const { return m_table.get(); }
    UICustomSwitch* sleepPhasesSwitch() const { return m_sleepPhasesSwitch.get(); }
    UICustomSwitch* noiseDisturbancesSwitch() const { return m_noiseDisturbancesSwitch.get(); }

private:
    std::shared_ptr<ui::TableView> m_table;
    // The switches' titles and the rules' titles.
    std::array<std::vector<std::string>, 2> m_settingsList;
    std::shared_ptr<UICustomSwitch> m_sleepPhasesSwitch;
    std::shared_ptr<UICustomSwitch> m_noiseDisturbancesSwitch;
};

} // namespace orvelle
