/*
 * Sorts a followed address into a route by tests in a fixed order, where the first match decides.
 */
#include "platform/ui/web/WebLinkRoute.h"

#include "platform/foundation/UrlSyntax.h"
#include "platform/ui/web/WebAddress.h"

namespace ui::web {

WebLinkRoute routeLink(std::string_view address, std::string_view pageAddress,
                       const std::filesystem::path& baseFolder) {
    WebLinkRoute route;
    if (address.empty())
        return route;
    // Tested before the file route: a page loaded from the base folder also lies inside it, so a
    // link to one of its own fragments would otherwise load the page again instead of scrolling.
    if (withoutFragment(address) == withoutFragment(pageAddress)) {
        route.action = WebLinkRoute::Action::ScrollToFragment;
        route.fragment = fragmentOf(address);
        return route;
    }
    if (auto file = fileInside(address, baseFolder)) {
        route.action = WebLinkRoute::Action::LoadFile;
        route.file = *file;
        route.fragment = fragmentOf(address);
        return route;
    }
    auto scheme = foundation::urlScheme(address);
    if (scheme && (*scheme == "http" || *scheme == "https" || *scheme == "mailto"))
        route.action = WebLinkRoute::Action::OpenExternally;
    return route;
}

} // namespace ui::web
