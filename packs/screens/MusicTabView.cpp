/*
 * Keeps a shop tab in step with one pack. setInappItem takes the pack, subscribes to its change
 * notification and fills the tab through updateDisplayData, which runs again when the pack reports
 * a change. Whether the new flag shows is read from StateManager by product id, so a tap that
 * marks the pack seen still counts at later refreshes. The delegate has to be there when
 * setInappItem is called, because that call also connects the button.
 */
#include "packs/screens/MusicTabView.h"

#include "core/runs/StateManager.h"
#include "packs/items/InappItem.h"
#include "packs/screens/InappItemDataShown.h"
#include "packs/screens/MusicTabViewDelegate.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Label.h"

namespace packs {

namespace {

// The new flag's distance from the tab's right and top edges.
constexpr double newFlagRightMargin = 5;
constexpr double newFlagTop = 4;

} // namespace

// An outlet that the interface file leaves out stays null, which is why the button, flag and label
// are tested before use.
MusicTabView::MusicTabView() {
    m_outlets.bindOutlet("inappNameLabel", m_inappNameLabel);
    m_outlets.bindOutlet("showDetailsButton", m_showDetailsButton);
    m_outlets.bindOutlet("selectedImageView", m_selectedImageView);
    m_outlets.bindOutlet("busyView", m_busyView);
    m_outlets.bindOutlet("newFlagImageView", m_newFlagImageView);
    m_outlets.bindOutlet("newTextLabel", m_newTextLabel);
}

void MusicTabView::registerInterfaceClass() {
    ui::InterfaceLoader::registerClass("MusicTabView", [] { return std::make_shared<MusicTabView>(); });
}

std::shared_ptr<MusicTabView> MusicTabView::createView() {
    auto objects = ui::InterfaceLoader::load("MusicTabView_iPad", nullptr);
    if (!objects) {
        foundation::logf("music shop tab: {}", objects.error().message());
        return nullptr;
    }
    return std::dynamic_pointer_cast<MusicTabView>(
        ui::InterfaceLoader::firstObjectOfClass(*objects, "MusicTabView"));
}

void MusicTabView::setInappItem(std::shared_ptr<InappItem> item) {
    if (item != m_inappItem) {
        m_inappItem = std::move(item);
        // Dropped even when the new item is null, otherwise the former pack's changes would still
        // redraw this tab.
        m_itemChanged.remove();
        if (m_inappItem) {
            m_itemChanged = foundation::NotificationCenter::defaultCenter().addObserver(
                InappItem::kInappItemChangedNotification, m_inappItem.get(),
                [this](const foundation::Notification&) { updateDisplayData(); });
            updateDisplayData();
        }
    }
    // Stands outside the test for a new item, so passing the same item again after setDelegate
    // still connects the button. The flag keeps it to one action; with two, a single tap would
    // call itemPressed twice.
    if (m_delegate && m_showDetailsButton && !m_pressConnected) {
        m_pressConnected = true;
        m_showDetailsButton->addAction(
            ui::TouchUpInside, [this](ui::Control&) { itemPressed(); }, "itemPressed");
    }
}

void MusicTabView::updateDisplayData() {
    if (!m_inappItem)
        return;
    InappItemDataShown::fadeBusyView(m_busyView.get(),
                                     InappItemDataShown::updateDataItem(*m_inappItem, *this, false));
    const bool seen = orvelle::StateManager::productIsSeen(m_inappItem->productId());
    if (m_newFlagImageView)
        m_newFlagImageView->setHidden(seen);
    if (m_newTextLabel)
        m_newTextLabel->setHidden(seen);
}

void MusicTabView::itemPressed() {
    hideNewFlagView();
    if (m_delegate && m_showDetailsButton)
        m_delegate->showMusicPackageDetails(*m_showDetailsButton);
}

// Records the pack as seen besides hiding the views: updateDisplayData reads that record again,
// and without it the next change of the pack would bring the flag back.
void MusicTabView::hideNewFlagView() {
    if (m_inappItem)
        orvelle::StateManager::setProductSeen(m_inappItem->productId());
    if (m_newFlagImageView)
        m_newFlagImageView->setHidden(true);
    if (m_newTextLabel)
        m_newTextLabel->setHidden(true);
}

void MusicTabView::showBusyView() {
    InappItemDataShown::showBusyView(m_busyView.get());
}

void MusicTabView::hideBusyView() {
    InappItemDataShown::hideBusyView(m_busyView.get());
}

void MusicTabView::layoutSubviews() {
    if (!m_newFlagImageView || !m_newFlagImageView->image())
        return;
    // The flag keeps its picture's own size. In a tab 200 wide, a picture 40 wide starts at 200 -
    // 40 - 5 = 155, with its top at 4.
    ui::Size size = m_newFlagImageView->image()->size();
    m_newFlagImageView->setFrame(
        {bounds().width() - size.width - newFlagRightMargin, newFlagTop, size.width, size.height});
    if (m_newTextLabel) // its text lies on the flag
        m_newTextLabel->setFrame(m_newFlagImageView->frame());
}

} // namespace packs
