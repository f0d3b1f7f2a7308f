#pragma once

#include "app/settings/SettingsListController.h"

#include <memory>

namespace orvelle {

class UICustomSwitch;

// One switch: whether the user takes offers, popups and push messages from the advert
// service (the user default "SpecialOfferIsOnUserDefaultsKey", written and synchronised at
// every change). Main thread only.
class SpecialOfferSettingsViewController_iPad : public SettingsListController {
public:
    SpecialOfferSettingsViewController_iPad();

    void viewDidLoad() override;
    void storeSpecialOfferMode();
    UICustomSwitch* specialOfferSwitch() const { return m_specialOfferSwitch.get(); }

    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

private:
    std::shared_ptr<UICustomSwitch> m_specialOfferSwitch;
};

} // namespace orvelle
