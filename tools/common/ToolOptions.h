#pragma once

#include "platform/foundation/Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tool_support {

// The options every headless tool takes: --home DIR (needed), --config KEY=VALUE (settings of
// the build, in order) and --opener NAME (the URL opener).
struct ToolOptions {
    std::filesystem::path home;
    std::vector<std::pair<std::string, std::string>> config;
    std::string opener = "xdg";

    // Whether word is one of these options.
    static bool isToolOption(std::string_view word);
    // Takes the option word with its value; an error says what is wrong with the value.
    // openers are the names --opener accepts.
    foundation::Result<void> take(const std::string& word, const std::string& value,
                                  const std::vector<std::string>& openers);
};

// KEY=VALUE of an option's value, split at the first "=" (the key not empty).
foundation::Result<std::pair<std::string, std::string>> keyValue(const std::string& option,
                                                                 const std::string& value);

} // namespace tool_support
