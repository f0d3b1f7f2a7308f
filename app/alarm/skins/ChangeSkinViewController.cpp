/*
 * Fills a table with the catalogue's skins, two to a row, and stores the index of the one tapped.
 * An index travels as a button's tag, comes back through skinChosen and goes into the settings,
 * from which the delegate then reloads the face. The photo button takes another path: a picker
 * replaces the chooser in the popover and reports straight to the same delegate. The skin in use
 * is logged when the chooser goes away, not at each tap.
 */
#include "app/alarm/skins/ChangeSkinViewController.h"

#include "app/alarm/AlarmClockViewController.h"
#include "app/alarm/skins/ChangeSkinViewControllerDelegate.h"
#include "app/alarm/skins/ClockSkinsManager.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/localization/ViewLocalization.h"
#include "core/settings/DataSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TableView.h"

namespace orvelle {

ChangeSkinViewController::ChangeSkinViewController() : ui::ViewController("ChangeSkinViewController") {
    bindOutlet("skinsTableView", m_skinsTableView);
    bindOutlet("customViewButton", m_customViewButton);
    bindOutlet("bannerView", m_bannerView);
    bindAction("getCustomImageFromLibrary", [this](ui::Control&) { getCustomImageFromLibrary(); });
}

ChangeSkinViewController::~ChangeSkinViewController() {
    // The table is shared and may outlive this controller, so it must not keep the plain pointers
    // given to it in viewDidLoad.
    if (m_skinsTableView) {
        m_skinsTableView->setDataSource(nullptr);
        m_skinsTableView->setDelegate(nullptr);
    }
}

void ChangeSkinViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    ViewLocalization::localizeView(view());
    if (m_customViewButton)
        m_customViewButton->titleLabel().setAdjustsFontSizeToFitWidth(true);
    if (m_skinsTableView) {
        m_skinsTableView->setDataSource(this);
        m_skinsTableView->setDelegate(this);
    }
}

int ChangeSkinViewController::numberOfRows(ui::TableView&, int) {
    // Both 6 and 7 skins give 3 rows: 5 slots are used in the first case, 6 in the second.
    return rowsForSkinCount(int(ClockSkinsManager::instance().skinsInfoArray().size()));
}

void ChangeSkinViewController::fillSlot(ui::Button* button, ui::Label* label, int skinIndex) {
    const foundation::Dictionary* skin = ClockSkinsManager::instance().skinAtIndex(skinIndex);
    if (!skin || ClockSkinsManager::isPhotoSkin(*skin))
        return;
    if (button) {
        button->setBackgroundImage(ui::Image::named((*skin)["icon_large"].stringValue()));
        // Tags start at 1, so skin 0 gets tag 1; skinChosen takes the 1 off again, and the two
        // must change together.
        button->setTag(skinIndex + 1);
    }
    if (label)
        label->setText(Localization::Instance().localizationForKey((*skin)["skin_name"].stringValue()));
}

std::shared_ptr<ui::TableViewCell> ChangeSkinViewController::cellForRow(ui::TableView& table,
                                                                        ui::IndexPath path) {
    // The plain fallback row below carries the same reuse identifier, so a dequeued cell need not
    // be a SkinTableCell; the cast then gives null and a new one is tried.
    std::shared_ptr<SkinTableCell> cell = std::dynamic_pointer_cast<SkinTableCell>(
        table.dequeueReusableCell(SkinTableCell::reuseIdentifierName));
    if (!cell)
        cell = SkinTableCell::cell();
    if (!cell) // the bundle lacks the row's file: an empty row
        return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                   SkinTableCell::reuseIdentifierName);
    cell->setReuseIdentifier(SkinTableCell::reuseIdentifierName);
    int count = int(ClockSkinsManager::instance().skinsInfoArray().size());
    // Row 2 holds skins 4 and 5. With 6 skins, 5 is the photo skin (5 < 5 fails) and the right
    // slot is hidden; with 7 it is shown.
    int left = 2 * path.row, right = 2 * path.row + 1;
    fillSlot(cell->skin1Button(), cell->skin1Label(), left);
    bool hasRight = right < count - 1;
    if (hasRight)
        fillSlot(cell->skin2Button(), cell->skin2Label(), right);
    // Set both ways on each pass, since a reused row may have had its right slot hidden before.
    if (auto* button = cell->skin2Button()) {
        button->setHidden(!hasRight);
        button->setEnabled(hasRight);
    }
    if (auto* label = cell->skin2Label())
        label->setHidden(!hasRight);
    cell->setDelegate(this);
    return cell;
}

void ChangeSkinViewController::skinChosen(int tag) {
    // Stored before the delegate is told, because reloadClockSkin takes no argument and shows the
    // stored skin. Tag 3 stores index 2.
    DataSource::data().setObject("CurrentClockSkin", std::int64_t(tag - 1));
    if (m_delegate)
        m_delegate->reloadClockSkin();
}

void ChangeSkinViewController::getCustomImageFromLibrary() {
    auto picker = std::make_shared<ui::ImagePickerController>();
    // The delegate type extends the picker's own, so the picked photo does not pass through this
    // class.
    picker->setDelegate(m_delegate);
    picker->setEmptyText(Localization::Instance().localizationForKey("_Loc_NoPictures") + "\n" +
                         picker->folder().string());
    // The popover is held weakly; if it is gone, the picker is not shown.
    if (auto popover = m_popoverController.lock())
        popover->setContentViewController(picker, false);
}

void ChangeSkinViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // An out-of-range stored index makes this skin 0, so the event names the skin the catalogue
    // falls back to. The photo skin is not logged.
    const foundation::Dictionary* skin = ClockSkinsManager::instance().currentSkin();
    if (!skin)
        return;
    const std::string& name = (*skin)["skin_name"].stringValue();
    if (name != "custom_clock")
        KREventsLogger::logger().logEvent(eventCategory, "CLOCK_SKIN_SELECTED",
                                          AlarmClockViewController::englishText(name), 0);
}

} // namespace orvelle
