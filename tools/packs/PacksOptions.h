#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvelle {

// The words of a command: "--name VALUE" options (each known name at most once) and the
// remaining positional words, in order.
struct PacksOptions {
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;

    // Splits arguments; an unknown option or one without a value is an error (nullopt,
    // with the reason in error).
    static std::optional<PacksOptions> parse(std::span<const std::string> arguments,
                                             const std::vector<std::string>& known, std::string& error);
    std::optional<std::string> option(const std::string& name) const;
};

} // namespace orvelle
