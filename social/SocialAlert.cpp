/*
 * Turns an alert's keys into strings of the main bundle and shows them in an alert view, looking
 * them up anew each time the presenter runs.
 */
#include "social/SocialAlert.h"

#include "core/localization/KRNSBundleAdditions.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertView.h"

namespace social {

namespace {

std::string text(const std::string& key, const std::string& table) {
    // An empty key skips the lookup, so the view gets an empty string for that text.
    if (key.empty())
        return {};
    return orvelle::KRNSBundleAdditions::krLocalizedStringForKey(foundation::Bundle::main(), key, {}, table);
}

} // namespace

AlertPresenter alertViewPresenter() {
    return [](const SocialAlert& alert) {
        auto view = std::make_shared<ui::AlertView>(text(alert.titleKey, alert.table),
                                                    text(alert.messageKey, alert.table), nullptr,
                                                    text(alert.buttonKey, alert.table));
        view->show();
    };
}

} // namespace social
