/*
 * Shows the recording switches and wake rules in one table and writes the user's changes back
 * through CustomModeSettings. viewDidLoad gets the titles and builds the switches before it
 * attaches itself to the table, because cellForRow relies on both. A change then takes a fixed
 * path: it is stored first, and reloadData makes the table ask again for row counts and cells,
 * which read the store. On the iPad the table is restyled and a close button added; elsewhere the
 * cells get background pictures instead.
 */
#include "app/alarm/CustomModeSettingsViewController.h"

#include "app/alarm/CustomModeSettings.h"
#include "app/controls/UICustomSwitch.h"
#include "app/utils/NWUtils.h"
#include "app/utils/Utility.h"
#include "core/localization/Localization.h"
#include "core/localization/ViewLocalization.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace orvelle {
namespace {

constexpr int switchesSection = 0;

} // namespace

CustomModeSettingsViewController::CustomModeSettingsViewController() : NWViewController(pageName) {
    bindOutlet("table", m_table);
}

CustomModeSettingsViewController::~CustomModeSettingsViewController() {
    // The table is shared and may outlive this controller, while it was given a plain pointer to
    // it; clearing both roles stops later calls into a destroyed object.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void CustomModeSettingsViewController::viewDidLoad() {
    NWViewController::viewDidLoad();
    setTitle(Localization::Instance().localizationForKey("_Loc_ModeName4"));
    ViewLocalization::localizeView(view(), true);
    m_settingsList = {CustomModeSettings::settingTitles(), CustomModeSettings::ruleTitles()};
    // Both switches are made once and kept, so a table reload puts the same objects back into the
    // rows along with their state.
    m_sleepPhasesSwitch = CustomModeSettings::makeSwitch(CustomModeSettings::phasesRecordingOn(),
                                                         [this] { phasesValueChanged(); });
    m_noiseDisturbancesSwitch = CustomModeSettings::makeSwitch(CustomModeSettings::noisesRecordingOn(),
                                                               [this] { noisesValueChanged(); });
    if (!m_table)
        return;
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    if (Utility::isIpad()) {
        CustomModeSettings::styleTable(*m_table);
        auto close = NWUtils::createCustomBarButtonWithText(
            Localization::Instance().localizationForKey("Close"), "btn_close.png", "btn_close_pressed.png");
        // The action is attached just when the button's custom view really is a control; otherwise
        // the bar item is still shown, without this handler.
        if (auto* button = dynamic_cast<ui::Control*>(close->customView().get()))
            button->addAction(ui::TouchUpInside, [this](ui::Control&) { dismissViewController(true); });
        navigationItem().setLeftBarButtonItem(close);
    }
}

// The reload is needed for the rules too. With rule 2 chosen, turning phases off stores rule 1 and
// cuts the section from three rows to two, so the checkmark has to move to row 1.
void CustomModeSettingsViewController::phasesValueChanged() {
    CustomModeSettings::setPhasesRecordingOn(m_sleepPhasesSwitch->isOn());
    if (m_table)
        m_table->reloadData();
}

void CustomModeSettingsViewController::noisesValueChanged() {
    CustomModeSettings::setNoisesRecordingOn(m_noiseDisturbancesSwitch->isOn());
    if (m_table)
        m_table->reloadData();
}

int CustomModeSettingsViewController::numberOfRows(ui::TableView&, int section) {
    return section == switchesSection ? 2 : CustomModeSettings::ruleCount();
}

std::shared_ptr<ui::TableViewCell> CustomModeSettingsViewController::cellForRow(ui::TableView& table,
                                                                                ui::IndexPath path) {
    // Both sections share one reuse name, so a cell that held a switch can come back as a rule row
    // and the other way round. Each branch below therefore also clears the accessory that the
    // other one sets.
    auto cell = table.dequeueReusableCell("WeatherOptionCell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "WeatherOptionCell");
        cell->textLabel().setFont(ui::Font("Helvetica-Neue", 16));
    }
    const auto& titles = m_settingsList[path.section == switchesSection ? 0 : 1];
    auto row = std::size_t(path.row);
    // A row beyond the titles gets an empty text rather than reading past the list.
    cell->textLabel().setText(row < titles.size() ? titles[row] : "");
    if (path.section == switchesSection) {
        cell->setAccessoryType(ui::TableViewCellAccessory::None);
        cell->setAccessoryView(row == 0 ? m_sleepPhasesSwitch : m_noiseDisturbancesSwitch);
    } else {
        cell->setAccessoryView(nullptr);
        // The row number is compared with the stored rule directly: row 0 is noAlarm, 1 is
        // exactTime and 2 is byPhases.
        bool chosen = CustomModeSettings::customAwakeMode() == path.row;
        cell->setAccessoryType(chosen ? ui::TableViewCellAccessory::Checkmark
                                      : ui::TableViewCellAccessory::None);
    }
    if (!Utility::isIpad()) {
        int rows = numberOfRows(table, path.section);
        auto background = std::make_shared<ui::ImageView>();
        // The picture is asked for by row and row count, so it is set anew on each call: rule row
        // 1 is the last of two with phases off, but the middle of three with them on.
        background->setImage(NWUtils::backgroungDefaultForCellAtIndex(path.row, rows));
        cell->setBackgroundView(background);
        auto selected = std::make_shared<ui::ImageView>();
        selected->setImage(NWUtils::backgroungSelectedForCellAtIndex(path.row, rows));
        cell->setSelectedBackgroundView(selected);
    }
    return cell;
}

void CustomModeSettingsViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
    // The switch rows change only through their switches.
    if (path.section != switchesSection) {
        CustomModeSettings::setCustomAwakeMode(path.row);
        table.reloadData();
    }
    table.deselectRow(path, true);
}

} // namespace orvelle
