/*
 * Shows one row whose switch stands for a boolean user default. viewDidLoad makes the switch and
 * loads the saved state into it; a change of the switch and a tap on the row both lead to
 * storeSpecialOfferMode, which writes the state back. The switch must exist before a cell is built
 * or a row is tapped.
 */
#include "app/settings/SpecialOfferSettingsViewController_iPad.h"

#include "app/controls/UICustomSwitch.h"
#include "app/launch/AppDelegateCommon.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace orvelle {

SpecialOfferSettingsViewController_iPad::SpecialOfferSettingsViewController_iPad()
    : SettingsListController("SpecialOfferSettingsViewController_iPad", "_tableView") {}

void SpecialOfferSettingsViewController_iPad::viewDidLoad() {
    SettingsListController::viewDidLoad();
    m_specialOfferSwitch = std::make_shared<UICustomSwitch>();
    m_specialOfferSwitch->addAction(ui::ValueChanged, [this](ui::Control&) { storeSpecialOfferMode(); });
    m_specialOfferSwitch->setOn(
        foundation::UserDefaults::standard().boolForKey(AppDelegateCommon::specialOfferKey), false);
}

void SpecialOfferSettingsViewController_iPad::storeSpecialOfferMode() {
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setBool(AppDelegateCommon::specialOfferKey, m_specialOfferSwitch->isOn());
    defaults.synchronize();
}

int SpecialOfferSettingsViewController_iPad::numberOfRows(ui::TableView&, int) {
    return 1;
}

std::shared_ptr<ui::TableViewCell> SpecialOfferSettingsViewController_iPad::cellForRow(ui::TableView& table,
                                                                                       ui::IndexPath) {
    auto cell = table.dequeueReusableCell("OptionCell");
    if (!cell)
        cell = newCell(table, "OptionCell", ui::TableViewCellStyle::Default, 16, true);
    cell->textLabel().setText(foundation::Bundle::main().localizedString("_loc_Special_Offer"));
    // One switch object serves as the accessory view, which works because the list has a single
    // row; a second row would need a switch of its own.
    cell->setAccessoryView(m_specialOfferSwitch);
    return cell;
}

void SpecialOfferSettingsViewController_iPad::didSelectRow(ui::TableView& table, ui::IndexPath path) {
    // The flip comes before the store, because storeSpecialOfferMode reads the switch; the other
    // order would save the old state.
    m_specialOfferSwitch->setOn(!m_specialOfferSwitch->isOn(), true);
    storeSpecialOfferMode();
    table.deselectRow(path, true);
}

} // namespace orvelle
