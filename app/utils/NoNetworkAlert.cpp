/*
 * Asks the reachability test first and, only when it fails, shows a localized alert with an OK
 * button.
 */
#include "app/utils/NoNetworkAlert.h"

#include "core/localization/Localization.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertView.h"

namespace orvelle {

bool showNoNetworkAlertIfNeed() {
    if (net::Reachability::isReachable())
        return false;
    const Localization& localization = Localization::Instance();
    // The alert is held by a temporary pointer, so no reference to it is kept here once show() has
    // returned.
    std::make_shared<ui::AlertView>(localization.localizationForKey("_Loc_NoNetworkAlertCaption"),
                                    localization.localizationForKey("_Loc_NoNetworkAlertMessage"), nullptr,
                                    "OK")
        ->show();
    return true;
}

} // namespace orvelle
