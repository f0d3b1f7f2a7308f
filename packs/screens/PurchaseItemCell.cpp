/*
 * Binds a reusable table row to one pack at a time. setInappItem swaps the pack, moves the change
 * subscription over to it and draws it once; later redraws come from the pack's notifications
 * through updateDisplayData. Since a recycled row arrives with its former pack, the swap has to
 * end the old subscription before starting the new one.
 */
#include "packs/screens/PurchaseItemCell.h"

#include "packs/items/InappItem.h"
#include "packs/screens/InappItemDataShown.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Label.h"

namespace packs {

PurchaseItemCell::PurchaseItemCell() {
    // Must equal the name the list dequeues with, or rows built here would not be found again for
    // reuse.
    setReuseIdentifier(reuseIdentifierName);
    bindOutlet("inappNameLabel", m_inappNameLabel);
    bindOutlet("inappImageView", m_inappImageView);
    bindOutlet("busyView", m_busyView);
}

void PurchaseItemCell::registerInterfaceClass() {
    ui::InterfaceLoader::registerClass("PurchaseItemCell",
                                       [] { return std::make_shared<PurchaseItemCell>(); });
}

std::shared_ptr<PurchaseItemCell> PurchaseItemCell::cell() {
    auto objects = ui::InterfaceLoader::load("PurchaseItemCell", nullptr);
    if (!objects) {
        foundation::logf("pack list row: {}", objects.error().message());
        return nullptr;
    }
    return std::dynamic_pointer_cast<PurchaseItemCell>(
        ui::InterfaceLoader::firstObjectOfClass(*objects, "PurchaseItemCell"));
}

void PurchaseItemCell::setInappItem(std::shared_ptr<InappItem> item) {
    // A recycled row that gets the same pack back keeps its subscription and needs no redraw, as
    // it followed the pack meanwhile.
    if (item == m_data)
        return;
    m_data = std::move(item);
    m_itemChanged.remove();
    // A null item leaves the row unsubscribed with its former texts still showing, since
    // updateDisplayData does nothing without a pack.
    if (!m_data)
        return;
    m_itemChanged = foundation::NotificationCenter::defaultCenter().addObserver(
        InappItem::kInappItemChangedNotification, m_data.get(),
        [this](const foundation::Notification&) { updateDisplayData(); });
    updateDisplayData();
}

void PurchaseItemCell::updateDisplayData() {
    if (!m_data)
        return;
    InappItemDataShown::fadeBusyView(m_busyView.get(),
                                     InappItemDataShown::updateDataItem(*m_data, *this, false));
}

void PurchaseItemCell::showBusyView() {
    InappItemDataShown::showBusyView(m_busyView.get());
}

void PurchaseItemCell::hideBusyView() {
    InappItemDataShown::hideBusyView(m_busyView.get());
}

} // namespace packs
