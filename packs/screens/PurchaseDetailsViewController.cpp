/*
 * Shows one pack and starts its download. setData merely stores the pack, so it has to come before
 * viewWillAppear, which sets the title, subscribes to the pack's changes and fills the view.
 * viewWillDisappear ends the subscription, and the refresh at the next appearance catches up with
 * what changed in between. buyInappItem updates no views itself; they follow when the pack posts
 * its change notification.
 */
#include "packs/screens/PurchaseDetailsViewController.h"

#include "app/launch/AppDelegateCommon.h"
#include "app/utils/ModalViewControllerDelegate.h"
#include "core/analytics/KREventsLogger.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/items/InappItem.h"
#include "packs/screens/InappItemDataShown.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace packs {

PurchaseDetailsViewController::PurchaseDetailsViewController()
    : ui::ViewController("PurchaseDetailsViewController") {
    bindOutlet("busyView", m_busyView);
    bindOutlet("inappImageView", m_inappImageView);
    bindOutlet("inappNameLabel", m_inappNameLabel);
    bindOutlet("inappDetailsLabel", m_inappDetailsLabel);
    bindOutlet("inappTracksInfoLabel", m_inappTracksInfoLabel);
    bindOutlet("inappBuyButton", m_inappBuyButton);
    bindAction("buyInappItem", [this](ui::Control&) { buyInappItem(); });
}

PurchaseDetailsViewController::~PurchaseDetailsViewController() {
    m_delegate = nullptr;
}

void PurchaseDetailsViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (!m_data)
        return;
    // The pointer is null when the entry holds no string, and the title is then set empty instead
    // of keeping an earlier one.
    const std::string* name =
        m_data->additionalInfoDictionary()[NWPurchasesManager::NWPurchasesManagerProductInfoNameKey].string();
    setTitle(name ? *name : std::string());
    // Limited to this pack by passing it as the sender, so changes of other packs don't redraw the
    // screen.
    m_itemChanged = foundation::NotificationCenter::defaultCenter().addObserver(
        InappItem::kInappItemChangedNotification, m_data.get(),
        [this](const foundation::Notification&) { updateDisplayData(); });
    updateDisplayData();
    orvelle::KREventsLogger::logger().logPageview("BuyInappView");
}

void PurchaseDetailsViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    m_itemChanged.remove();
}

void PurchaseDetailsViewController::updateDisplayData() {
    if (!m_data)
        return;
    // The argument is evaluated first: updateDataItem fills the views, and its result then tells
    // fadeBusyView whether the indicator shows.
    InappItemDataShown::fadeBusyView(m_busyView.get(),
                                     InappItemDataShown::updateDataItem(*m_data, view(), true));
}

void PurchaseDetailsViewController::buyInappItem() {
    // The pack is tested first, so a screen without one raises no network alert. The click is
    // logged only once both tests have passed.
    if (!m_data || orvelle::AppDelegateCommon::showNoNetworkAlertIfNeed())
        return;
    orvelle::KREventsLogger::logger().logEvent("BuyInappView", "BUY_INAPP_BUTTON_CLICKED",
                                               m_data->productId(), 0);
    m_data->buy();
}

void PurchaseDetailsViewController::back() {
    // Popped on the next turn: the back button that asked is the screen's own.
    foundation::RunLoop::main().post([weak = weak_from_this()] {
        // The screen may be gone, or out of its navigation controller, by the time this runs; in
        // both cases nothing is popped.
        auto self = weak.lock();
        if (auto* navigation = self ? self->navigationController() : nullptr)
            navigation->popViewController(true);
    });
}

void PurchaseDetailsViewController::close() {
    // The delegate hears of the closing before the dismissal starts, while the screen it is handed
    // is still in place.
    if (m_delegate)
        m_delegate->modalControllerDismissed(*this);
    dismissViewController(true);
}

void PurchaseDetailsViewController::showBusyView() {
    InappItemDataShown::showBusyView(m_busyView.get());
}

void PurchaseDetailsViewController::hideBusyView() {
    InappItemDataShown::hideBusyView(m_busyView.get());
}

} // namespace packs
