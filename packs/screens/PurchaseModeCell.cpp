/*
 * Offers one alarm mode for download and switches it on once installed. setInappItem and the
 * item's change notifications both lead to updateDisplayData, which acts on the item's state: it
 * shows progress on the button, or registers the mode with the application, selects it and
 * releases the item. Code that follows a call to updateDisplayData therefore has to expect
 * m_modePurchaseItem to be null.
 */
#include "packs/screens/PurchaseModeCell.h"

#include "app/launch/AppDelegateCommon.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/settings/DataSource.h"
#include "core/settings/SettingsData.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/items/InappItem.h"
#include "packs/screens/InappItemDataShown.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace packs {

PurchaseModeCell::PurchaseModeCell() {
    bindOutlet("modeNameLabel", m_modeNameLabel);
    bindOutlet("modeDescriptionLabel", m_modeDescriptionLabel);
    bindOutlet("modeImageView", m_modeImageView);
    bindOutlet("busyView", m_busyView);
    bindOutlet("buyButton", m_buyButton);
    bindAction("buyMode", [this](ui::Control&) { buyMode(); });
}

void PurchaseModeCell::registerInterfaceClass() {
    ui::InterfaceLoader::registerClass("PurchaseModeCell",
                                       [] { return std::make_shared<PurchaseModeCell>(); });
}

std::shared_ptr<PurchaseModeCell> PurchaseModeCell::cell() {
    auto objects = ui::InterfaceLoader::load("PurchaseModeCell", nullptr);
    if (!objects) {
        foundation::logf("mode row: {}", objects.error().message());
        return nullptr;
    }
    auto cell = std::dynamic_pointer_cast<PurchaseModeCell>(
        ui::InterfaceLoader::firstObjectOfClass(*objects, "PurchaseModeCell"));
    // Without the picture the button keeps the look from the interface file, and the row is
    // returned all the same.
    if (cell && cell->m_buyButton)
        if (auto picture = ui::Image::named("btn_set_buy.png"))
            cell->m_buyButton->setBackgroundImage(picture->stretchable(10, 10));
    return cell;
}

void PurchaseModeCell::setInappItem(std::shared_ptr<InappItem> item) {
    // After the row has released an item, the same item passed again counts as new, because the
    // stored pointer is null by then.
    if (item == m_modePurchaseItem)
        return;
    m_modePurchaseItem = std::move(item);
    m_itemChanged.remove();
    if (!m_modePurchaseItem)
        return;
    if (m_buyButton)
        m_buyButton->titleLabel().setAdjustsFontSizeToFitWidth(true);
    // Comes before subscribing, unlike in the pack rows: an item already installed may be released
    // in this call, and addObserver would then be given a null sender.
    updateDisplayData();
    if (m_modePurchaseItem) // still there: not installed and made usable already
        m_itemChanged = foundation::NotificationCenter::defaultCenter().addObserver(
            InappItem::kInappItemChangedNotification, m_modePurchaseItem.get(),
            [this](const foundation::Notification&) { updateDisplayData(); });
}

void PurchaseModeCell::updateDisplayData() {
    if (!m_modePurchaseItem)
        return;
    const int state = m_modePurchaseItem->state();
    // In states other than these two and installed, the button's title stays as it was.
    if (state == InappItem::stateDownloading || state == InappItem::stateUnpacking) {
        if (m_buyButton)
            m_buyButton->setTitle(InappItemDataShown::stateText(state));
    } else if (state == InappItem::stateInstalled) {
        // Only a numeric id can name a mode. With another kind of value, or without an application
        // delegate, the row keeps its item and just updates the busy indicator.
        const foundation::Value& id =
            m_modePurchaseItem
                ->additionalInfoDictionary()[NWPurchasesManager::NWPurchasesManagerProductInfoModeIdKey];
        auto* application = orvelle::AppDelegateCommon::delegate();
        if (id.isNumber() && application) {
            const std::int64_t mode = id.intValue();
            const auto& valid = application->validModes();
            // A mode already valid is left alone, so a later change of an installed item doesn't
            // override the user's chosen alarm mode. With valid modes 1, 2 and 3, an installed
            // item with id 7 is added and becomes "AlarmMode"; one with id 2 changes nothing.
            if (std::find(valid.begin(), valid.end(), mode) == valid.end()) {
                // Added before the rebuild so that the rebuilt modes can include it, and selected
                // only after both.
                application->addValidMode(mode);
                application->rebuildAllModes();
                orvelle::DataSource::data().setObject("AlarmMode", mode);
                // The row has done its work: it lets the item go and follows it no more.
                m_itemChanged.remove();
                m_modePurchaseItem.reset();
                // Told last, when the mode is registered and modePurchaseItem() is already null,
                // so the delegate can lay out its tables from the finished state.
                if (m_delegate)
                    m_delegate->resolvePurchasedModes();
                // The item is gone here, and the busy view line below would dereference a null
                // pointer.
                return;
            }
        }
    }
    InappItemDataShown::fadeBusyView(m_busyView.get(), m_modePurchaseItem->haveAsyncReqests());
}

void PurchaseModeCell::buyMode() {
    // The item comes first in the test: a row that has released it raises no network alert.
    if (!m_modePurchaseItem || orvelle::AppDelegateCommon::showNoNetworkAlertIfNeed())
        return;
    orvelle::KREventsLogger::logger().logEvent("AlarmModeOptionController", "BUY_MODE_BUTTON_CLICKED",
                                               m_modePurchaseItem->productId(), 0);
    m_modePurchaseItem->buy();
}

void PurchaseModeCell::showBusyView() {
    InappItemDataShown::showBusyView(m_busyView.get());
}

void PurchaseModeCell::hideBusyView() {
    InappItemDataShown::hideBusyView(m_busyView.get());
}

} // namespace packs
