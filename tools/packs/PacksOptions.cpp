/*
 * Sorts a command's words into flags, options with values and positional words in a single pass,
 * stopping at the first error.
 */
#include "tools/packs/PacksOptions.h"

#include <algorithm>

namespace orvelle {

std::optional<PacksOptions> PacksOptions::parse(std::span<const std::string> arguments,
                                                const std::vector<std::string>& known, std::string& error,
                                                const std::vector<std::string>& knownFlags) {
    PacksOptions parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (!word.starts_with("--")) {
            parsed.positional.push_back(word);
            continue;
        }
        // Flags are looked up before options, so a name in both lists would be taken as a flag
        // without a value.
        if (std::find(knownFlags.begin(), knownFlags.end(), word) != knownFlags.end()) {
            parsed.flags.insert(word);
            continue;
        }
        if (std::find(known.begin(), known.end(), word) == known.end()) {
            error = "unknown option " + word;
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            error = word + " needs a value";
            return std::nullopt;
        }
        // The next word is the value whatever it looks like: "--home --offline" stores "--offline"
        // under "--home". A repeated option keeps its last value.
        parsed.options[word] = arguments[++i];
    }
    return parsed;
}

std::optional<std::string> PacksOptions::option(const std::string& name) const {
    auto found = options.find(name);
    return found == options.end() ? std::nullopt : std::optional(found->second);
}

} // namespace orvelle
