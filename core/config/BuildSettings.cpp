/*
 * Loads a bundle's property list into a dictionary at construction and answers lookups from it,
 * consulting the environment first on each call. A failed load logs its reason and leaves the
 * dictionary empty, so lookups then give only overrides or empty strings.
 */
#include "core/config/BuildSettings.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

#include <fmt/format.h>

#include <cstdlib>

namespace orvelle {

const BuildSettings& BuildSettings::shared() {
    static const BuildSettings settings(foundation::Bundle::main());
    return settings;
}

BuildSettings::BuildSettings(const foundation::Bundle& bundle) {
    auto path = bundle.pathForResource("Config", "plist");
    if (!path) {
        foundation::log("settings of the build: the bundle has no Config.plist");
        return;
    }
    auto values = foundation::PropertyList::readFile(*path);
    if (!values) {
        foundation::logf("settings of the build: {}", values.error().message());
        return;
    }
    if (!values->dictionary()) {
        foundation::logf("settings of the build: {} is not a dictionary", path->string());
        return;
    }
    m_values = std::move(*values->dictionary());
}

std::string BuildSettings::stringForKey(std::string_view key) const {
    // getenv gives nullptr only for an unset variable, so one set to "" still hides the file's
    // value. The key "StoreId" is overridden by ORVELLE_CONFIG_StoreId.
    if (const char* overridden = std::getenv(environmentVariable(key).c_str()))
        return overridden;
    const foundation::Value& value = m_values[key];
    if (const std::string* text = value.string())
        return *text;
    // An unquoted number is still usable: an integer 42 comes back as "42".
    if (auto integer = value.integer())
        return fmt::format("{}", *integer);
    if (auto real = value.real())
        return fmt::format("{}", *real);
    return {};
}

std::string BuildSettings::environmentVariable(std::string_view key) {
    return "ORVELLE_CONFIG_" + std::string(key);
}

} // namespace orvelle
