#include "packs/screens/ShopClasses.h"

#include "packs/screens/PurchaseItemCell.h"
#include "packs/screens/PurchasesViewController.h"
#include "platform/ui/ControllerRegistry.h"

namespace packs {

void registerShopClasses() {
    ui::ControllerRegistry::registerControllerClass(
        "PurchasesViewController", [] { return std::make_shared<PurchasesViewController>(); });
    PurchaseItemCell::registerInterfaceClass();
}

} // namespace packs
