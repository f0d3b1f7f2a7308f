/*
 * Fills the catalogue's sources from the build settings, bundle, localization and screen; the
 * timeout keeps its default of 60 seconds.
 */
#include "packs/catalogue/CatalogueSources.h"

#include "core/config/BuildSettings.h"
#include "core/localization/KRLocalization.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Screen.h"

namespace packs {

CatalogueSources CatalogueSources::standard() {
    CatalogueSources sources;
    sources.serverUrl =
        orvelle::BuildSettings::shared().stringForKey(orvelle::BuildSettings::contentServerUrlKey);
    // Strips every trailing slash, so "host//" becomes "host". A lone "/" ends up empty, which
    // means offline.
    while (sources.serverUrl.ends_with('/'))
        sources.serverUrl.pop_back();
    sources.bundleFolder = foundation::Bundle::main().resourcePath();
    sources.bundleIdentifier = foundation::Bundle::main().bundleIdentifier();
    // A function rather than a value, so a later language change is seen; the scale below is read
    // once.
    sources.language = [] { return orvelle::KRLocalization::applicationLanguage(); };
    sources.screenScale = ui::Screen::main().scale();
    return sources;
}

} // namespace packs
