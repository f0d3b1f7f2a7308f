/*
 * Adapts the shared more-apps page to this program: it takes its screens from the advert service,
 * gets a back button of its own and logs a page view on each appearance. The button's tap runs
 * backNavigationButtonTapped(), which first looks for the tab container through the application
 * delegate and falls back to the base class when there is none. The overrides of the view
 * callbacks run the base class first and then add to its work.
 */
#include "app/ads/AdsViewControllerHD.h"

#include "advert/service/KRAdvertService.h"
#include "app/ads/AdvertServiceScreens.h"
#include "app/launch/AppDelegateCommon.h"
#include "app/tabs/TabBarViewController.h"
#include "app/utils/NWUtils.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"

namespace orvelle {

AdsViewControllerHD::AdsViewControllerHD(std::shared_ptr<social::KRAdsScreenSource> source,
                                         social::AdsDevice device)
    : AdsViewControllerHD(std::move(source), device, foundation::Bundle::main()) {}

// The name given to the base class is spelled out here; the other constructor ends up here too,
// with the main bundle.
AdsViewControllerHD::AdsViewControllerHD(std::shared_ptr<social::KRAdsScreenSource> source,
                                         social::AdsDevice device, const foundation::Bundle& bundle)
    : KRAdsViewController("AdsViewControllerHD", std::move(source), device, bundle) {}

// The source is shared with the screen and refers to the advert service without owning it.
std::shared_ptr<AdsViewControllerHD> AdsViewControllerHD::adsViewController() {
    return std::make_shared<AdsViewControllerHD>(
        std::make_shared<AdvertServiceScreens>(advert::KRAdvertService::advertService()));
}

void AdsViewControllerHD::viewDidLoad() {
    KRAdsViewController::viewDidLoad();
    auto item = NWUtils::createCustomBarButtonWithText(
        Localization::Instance().localizationForKey("_Loc_Back"), "btn_back.png", "btn_back_pressed.png");
    // The button is set up before the item is moved away below. If the custom view isn't a button,
    // the item is still installed, but without an outlet name or an action.
    if (auto* button = dynamic_cast<ui::Button*>(item->customView().get())) {
        button->setOutletName("backButton");
        // The action captures the bare this pointer, so the button must not send taps after the
        // screen is gone.
        button->addAction(ui::TouchUpInside, [this](ui::Control&) { backNavigationButtonTapped(); });
    }
    navigationItem().setLeftBarButtonItem(std::move(item));
}

void AdsViewControllerHD::viewWillAppear(bool animated) {
    KRAdsViewController::viewWillAppear(animated);
    KREventsLogger::logger().logPageview(className());
    // Runs the rotation step by hand with the present orientation and a duration of 0, so that its
    // work is also done when the screen appears without a turn having taken place.
    willRotateToInterfaceOrientation(interfaceOrientation(), 0);
}

void AdsViewControllerHD::backNavigationButtonTapped() {
    // Both the delegate and its tab container may be null; in either case control drops through to
    // the base class. The return keeps the two ways of leaving from both running.
    if (auto* delegate = AppDelegateCommon::delegate())
        if (auto* tabs = delegate->mainController()) {
            tabs->dissmissAdsViewController();
            return;
        }
    KRAdsViewController::backNavigationButtonTapped();
}

} // namespace orvelle
