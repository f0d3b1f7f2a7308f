#pragma once

#include "app/alarm/skins/SkinTableCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace ui {
class Button;
class PopoverController;
class TableView;
} // namespace ui

namespace orvelle {

class AlarmClockViewController;
class ChangeSkinViewControllerDelegate;

// The skin chooser shown in a popover from the main screen: rows of two skins from
// "ClockSkins.plist" (the photo skin, the last, has no slot) and a button that opens the
// photo picker in the popover's place. A chosen skin is stored ("CurrentClockSkin") and shown
// at once; the popover stays open. Main thread only.
class ChangeSkinViewController : public ui::ViewController,
                                 public SkinTableCellDelegate,
                                 private ui::TableViewDataSource,
                                 private ui::TableViewDelegate {
public:
    static constexpr const char* eventCategory = "AlarmClockViewController";

    ChangeSkinViewController();
    ~ChangeSkinViewController() override;

    // Rows for n skins: ⌈(n − 1) / 2⌉, the photo skin left out.
    static int rowsForSkinCount(int count) { return count <= 1 ? 0 : count / 2; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void skinChosen(int tag) override;
    // Opens the photo picker in the popover's place.
    void getCustomImageFromLibrary();

    // Not owned.
    ChangeSkinViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ChangeSkinViewControllerDelegate* delegate) { m_delegate = delegate; }
    AlarmClockViewController* alarmClockViewController() const { return m_alarmClockViewController; }
    void setAlarmClockViewController(AlarmClockViewController* screen) {
        m_alarmClockViewController = screen;
    }
    // The popover the chooser is shown in (not owned: its owner keeps it).
    ui::PopoverController* popoverController() const { return m_popoverController.lock().get(); }
    void setPopoverController(const std::shared_ptr<ui::PopoverController>& popover) {
        m_popoverController = popover;
    }

    ui::TableView* skinsTableView() const { return m_skinsTableView.get(); }
    ui::Button* customViewButton() const { return m_customViewButton.get(); }

private:
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void fillSlot(ui::Button* button, ui::Label* label, int skinIndex);

    std::shared_ptr<ui::TableView> m_skinsTableView;
    std::shared_ptr<ui::Button> m_customViewButton;
    std::shared_ptr<ui::View> m_bannerView;
    ChangeSkinViewControllerDelegate* m_delegate = nullptr;
    AlarmClockViewController* m_alarmClockViewController = nullptr;
    std::weak_ptr<ui::PopoverController> m_popoverController;
};

} // namespace orvelle
