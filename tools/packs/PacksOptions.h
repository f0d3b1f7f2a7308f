#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace orvelle {

// The words of a command: "--name VALUE" options (each known name at most once), "--name"
// flags and the remaining positional words, in order.
struct PacksOptions {
    std::map<std::string, std::string> options;
    std::set<std::string> flags;
    std::vector<std::string> positional;

    // Splits arguments; an unknown option or one without a value is an error (nullopt,
    // with the reason in error). knownFlags take no value.
    static std::optional<PacksOptions> parse(std::span<const std::string> arguments,
                                             const std::vector<std::string>& known, std::string& error,
                                             const std::vector<std::string>& knownFlags = {});
    std::optional<std::string> option(const std::string& name) const;
    bool flag(const std::string& name) const { return flags.contains(name); }
};

} // namespace orvelle
