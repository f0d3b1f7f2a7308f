/*
 * Gives the controller registry a factory under each shop screen's name, then has the row, tab and
 * details view classes register themselves. No screen is built here: a factory runs when the
 * registry calls it, and each run returns a new controller.
 */
#include "packs/screens/ShopClasses.h"

#include "packs/screens/FeaturedPurchaseViewController.h"
#include "packs/screens/MusicPackageDetailsView_iPad.h"
#include "packs/screens/MusicShopViewController.h"
#include "packs/screens/MusicTabView.h"
#include "packs/screens/PurchaseItemCell.h"
#include "packs/screens/PurchaseModeCell.h"
#include "packs/screens/PurchasesViewController.h"
#include "platform/ui/ControllerRegistry.h"

namespace packs {

void registerShopClasses() {
    // The name is a plain string, so renaming the C++ class leaves the registered name as it was.
    ui::ControllerRegistry::registerControllerClass(
        "MusicShopViewController", [] { return std::make_shared<MusicShopViewController>(); });
    ui::ControllerRegistry::registerControllerClass(
        "PurchasesViewController", [] { return std::make_shared<PurchasesViewController>(); });
    ui::ControllerRegistry::registerControllerClass(
        "FeaturedPurchaseViewController", [] { return std::make_shared<FeaturedPurchaseViewController>(); });
    PurchaseItemCell::registerInterfaceClass();
    PurchaseModeCell::registerInterfaceClass();
    MusicTabView::registerInterfaceClass();
    MusicPackageDetailsView_iPad::registerInterfaceClass();
}

} // namespace packs
