#pragma once

#include "app/tabs/NWViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class TableView;
class TableViewCell;
} // namespace ui

namespace orvelle {

// The base of the settings tab's small lists: a white table over the "tabl.png" frame (both
// outlets of the interface file, made when it has none), rows in the tab's colours and a
// back button that returns to the options. Main thread only.
class SettingsListController : public NWViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    SettingsListController(std::string className, std::string tableOutlet);
    ~SettingsListController() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    // Pops the screen and logs the options' page view.
    void back();

    ui::TableView* tableView() const { return m_tableView.get(); }
    ui::ImageView* shadowImageView() const { return m_shadowImageView.get(); }

    // A new row in the tab's look (text colour, bold font, white background, the blue
    // selected background); line: with the 1-point separator at the foot of a 56-point row.
    static std::shared_ptr<ui::TableViewCell> newCell(ui::TableView& table, const std::string& identifier,
                                                      ui::TableViewCellStyle style, double fontSize,
                                                      bool line);

private:
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::ImageView> m_shadowImageView;
};

} // namespace orvelle
