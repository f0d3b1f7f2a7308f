/*
 * Checks and stores the options shared by the headless tools. A parser asks isToolOption() about a
 * word first and then hands it with its value to take(), which fills the fields or returns an
 * error and leaves them as they were. A repeated --home or --opener replaces the earlier value,
 * while each --config adds a pair.
 */
#include "tools/common/ToolOptions.h"

#include <algorithm>

namespace tool_support {

namespace {

// "a, b or c".
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t index = 0; index < names.size(); ++index) {
        // The last name gets " or ", those between a comma: xdg, record, fail becomes "xdg, record
        // or fail", and a single name stands alone.
        if (index > 0)
            text += index + 1 == names.size() ? " or " : ", ";
        text += names[index];
    }
    return text;
}

} // namespace

bool ToolOptions::isToolOption(std::string_view word) {
    return word == "--home" || word == "--config" || word == "--opener";
}

foundation::Result<void> ToolOptions::take(const std::string& word, const std::string& value,
                                           const std::vector<std::string>& openers) {
    if (word == "--home") {
        if (value.empty())
            return foundation::Error("--home needs a folder");
        home = value;
    } else if (word == "--config") {
        auto pair = keyValue(word, value);
        if (!pair)
            return pair.error();
        config.push_back(std::move(*pair));
    } else if (word == "--opener") {
        if (std::find(openers.begin(), openers.end(), value) == openers.end())
            return foundation::Error("--opener is " + listed(openers) + ", not \"" + value + "\"");
        opener = value;
    } else {
        return foundation::Error("unknown option " + word);
    }
    return {};
}

foundation::Result<std::pair<std::string, std::string>> keyValue(const std::string& option,
                                                                 const std::string& value) {
    // Only the first "=" splits, so "a=b=c" gives "a" and "b=c". "a=" gives an empty value, but
    // "=b" is refused for its empty key.
    std::size_t equals = value.find('=');
    if (equals == std::string::npos || equals == 0)
        return foundation::Error(option + " needs KEY=VALUE, not \"" + value + "\"");
    return std::make_pair(value.substr(0, equals), value.substr(equals + 1));
}

} // namespace tool_support
