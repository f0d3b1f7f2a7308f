/*
 * Gives the ui layer one lookup function backed by the shared Localization, either to translate
 * the texts of a view now or to be installed in the interface loader for later loads.
 */
#include "core/localization/ViewLocalization.h"

#include "core/localization/Localization.h"
#include "platform/ui/InterfaceLoader.h"

namespace orvelle {
namespace {

std::string localized(const std::string& key) {
    return Localization::Instance().localizationForKey(key);
}

} // namespace

void ViewLocalization::localizeView(ui::View& view) {
    localizeView(view, true);
}

void ViewLocalization::localizeView(ui::View& view, bool recursive) {
    ui::localizeView(view, recursive, localized);
}

void ViewLocalization::localizeLoadedInterfaces() {
    ui::InterfaceLoader::setLocalizer(localized);
}

} // namespace orvelle
