#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class ImageView;
class TableView;
} // namespace ui

namespace orvelle {

class CustomModeSettingsViewController_iPadDelegate;
class UICustomSwitch;

// The custom alarm mode's settings on the tablet, presented as a form sheet: a table of the
// two recording switches and a table of the wake rules with the chosen one checked. Every
// change is stored at once; the delegate (the main alarm screen) hears at once of a chosen
// rule, and of the screen closing. Main thread only.
class CustomModeSettingsViewController_iPad : public ui::ViewController,
                                              public ui::TableViewDataSource,
                                              public ui::TableViewDelegate {
public:
    static constexpr const char* pageName = "CustomModeSettingsViewController_iPad";
    static constexpr double ruleRowHeight = 56;

    CustomModeSettingsViewController_iPad();
    ~CustomModeSettingsViewController_iPad() override;

    // Not owned; nullptr clears it.
    void setDelegate(CustomModeSettingsViewController_iPadDelegate* delegate) { m_delegate = delegate; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }

    // Tells the delegate, then closes the sheet.
    void close();
    void phasesValueChanged();
    void noisesValueChanged();
    // Reloads the rule table and sizes it (and its frame) to its rows.
    void refreshAlarmSettingsTable();

    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForHeader(ui::TableView&, int) override { return 0; }
    bool answersHeightForHeader() const override { return true; }
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    ui::TableView* settingsTable() const { return m_settingsTable.get(); }
    ui::TableView* alarmTable() const { return m_alarmTable.get(); }
    ui::ImageView* alarmShadowImage() const { return m_alarmShadowImage.get(); }
    UICustomSwitch* sleepPhasesSwitch() const { return m_sleepPhasesSwitch.get(); }
    UICustomSwitch* noiseDisturbancesSwitch() const { return m_noiseDisturbancesSwitch.get(); }

private:
    std::shared_ptr<ui::TableView> m_settingsTable;
    std::shared_ptr<ui::TableView> m_alarmTable;
    std::shared_ptr<ui::ImageView> m_settingsShadowImage;
    std::shared_ptr<ui::ImageView> m_alarmShadowImage;
    std::vector<std::string> m_settingsList;
    std::vector<std::string> m_alarmSettingsList;
    std::shared_ptr<UICustomSwitch> m_sleepPhasesSwitch;
    std::shared_ptr<UICustomSwitch> m_noiseDisturbancesSwitch;
    CustomModeSettingsViewController_iPadDelegate* m_delegate = nullptr;
};

} // namespace orvelle
