/*
 * Finds resources through a bundle made from the application language's folder, falling back to
 * the original bundle. The folder is looked up afresh on each call, so a language change takes
 * effect at the next lookup.
 */
#include "core/localization/KRNSBundleAdditions.h"

#include "core/localization/KRLocalization.h"
#include "platform/foundation/Bundle.h"

#include <system_error>

namespace orvelle {

std::unique_ptr<foundation::Bundle> KRNSBundleAdditions::currentBundle() {
    return localizedBundle(foundation::Bundle::main());
}

std::unique_ptr<foundation::Bundle> KRNSBundleAdditions::localizedBundle(const foundation::Bundle& bundle) {
    auto folder = bundle.pathForResource(KRLocalization::applicationLanguage(), "lproj");
    // The error_code overload makes a failed check count as no folder instead of throwing.
    std::error_code error;
    if (!folder || !std::filesystem::is_directory(*folder, error))
        return nullptr;
    return std::make_unique<foundation::Bundle>(*folder);
}

std::string KRNSBundleAdditions::krLocalizedStringForKey(const foundation::Bundle& bundle,
                                                         std::string_view key, std::string_view value,
                                                         std::string_view table) {
    auto localized = localizedBundle(bundle);
    // Only a missing folder selects the original bundle; a key missing from the localised one is
    // not retried there.
    return (localized ? *localized : bundle).localizedString(key, value, table);
}

std::optional<std::filesystem::path>
KRNSBundleAdditions::krLocalizedPathForResource(const foundation::Bundle& bundle, std::string_view name,
                                                std::string_view type) {
    // Here the fallback is per resource: a folder lacking this file still leads to the original
    // bundle's lookup.
    if (auto localized = localizedBundle(bundle))
        if (auto path = localized->pathForResource(name, type))
            return path;
    return bundle.pathForResource(name, type);
}

} // namespace orvelle
