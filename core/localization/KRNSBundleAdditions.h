#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {
class Bundle;
}

namespace orvelle {

// Resources of a bundle in the application's language (KRLocalization), whatever order
// the user's languages give. Safe from any thread.
class KRNSBundleAdditions {
public:
    // localizedBundle of the program's bundle.
    static std::unique_ptr<foundation::Bundle> currentBundle();
    // The bundle's "<application language>.lproj" folder as a bundle; nullptr when the bundle
    // has none.
    static std::unique_ptr<foundation::Bundle> localizedBundle(const foundation::Bundle& bundle);
    // The text of the localised bundle (see Bundle::localizedString); the bundle's own
    // choice when it has no folder for the language.
    static std::string krLocalizedStringForKey(const foundation::Bundle& bundle, std::string_view key,
                                               std::string_view value = {}, std::string_view table = {});
    // The resource in the localised bundle, else in the bundle itself.
    static std::optional<std::filesystem::path> krLocalizedPathForResource(const foundation::Bundle& bundle,
                                                                           std::string_view name,
                                                                           std::string_view type);
};

} // namespace orvelle
