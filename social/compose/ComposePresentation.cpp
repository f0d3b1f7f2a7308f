/*
 * Chooses the container a compose screen is shown in and presents it from the parent. The device
 * is checked first, then whether a popover is allowed, and each choice wraps the screen in a
 * navigation controller so that it has a bar for its buttons. The caller's formSheet function is
 * called only for a tablet without a popover.
 */
#include "social/compose/ComposePresentation.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/PopoverControllerDelegate.h"
#include "platform/ui/View.h"
#include "social/ads/AdsDevice.h"
#include "social/compose/KRActivePopoverOwner.h"
#include "social/compose/KRComposeScreen.h"
#include "social/tabbar/KRNavigationController.h"

namespace social {

std::shared_ptr<ui::NavigationController>
ComposePresentation::formSheet(std::shared_ptr<KRComposeScreen> screen, std::optional<ui::Color> tint) {
    auto navigation = KRNavigationController::withRootViewController(std::move(screen));
    // Without a tint the bar keeps its own.
    if (tint)
        navigation->navigationBar().setTintColor(tint);
    navigation->setModalPresentationStyle(ui::ViewController::PresentationStyle::FormSheet);
    return navigation;
}

void ComposePresentation::present(const std::shared_ptr<KRComposeScreen>& screen, ui::ViewController& parent,
                                  bool allowPopover, const FormSheet& formSheet) {
    // Tested before allowPopover, which therefore has no effect on a phone.
    if (currentAdsDevice() == AdsDevice::Phone) {
        auto navigation = KRNavigationController::withRootViewController(screen);
        if (ui::NavigationController* parentNavigation = parent.navigationController())
            navigation->navigationBar().setTintColor(parentNavigation->navigationBar().tintColor());
        parent.presentViewController(navigation, true);
        return;
    }
    if (!allowPopover) {
        parent.presentViewController(formSheet(screen), true);
        return;
    }
    auto popover =
        std::make_shared<ui::PopoverController>(KRNavigationController::withRootViewController(screen));
    popover->setPopoverContentSize({popoverWidth, popoverHeight});
    // The cast gives null when the parent is no popover delegate, and the popover then has none.
    popover->setDelegate(dynamic_cast<ui::PopoverControllerDelegate*>(&parent));
    ui::View& view = parent.view();
    popover->presentFromRect(view.frame(), view, ui::PopoverArrowNone, true);
    // The local reference ends with this function, so the popover is handed to a keeper: the
    // parent if it can take it, otherwise the screen, which lets go of it in viewDidDisappear.
    if (auto* owner = dynamic_cast<KRActivePopoverOwner*>(&parent))
        owner->setActivePopoverController(popover);
    else
        screen->holdPopover(popover);
}

} // namespace social
