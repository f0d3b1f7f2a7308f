#include "tools/advert/AdvertToolOptions.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace orvelle {

namespace {

constexpr std::array<std::string_view, 4> knownCommands = {"check-alerts", "check-popups", "run", "records"};

} // namespace

std::string AdvertToolOptions::usage() {
    return "usage: orvelle-advert --home DIR [--config KEY=VALUE]... [--opener xdg|record|fail] COMMAND...\n"
           "commands, run in order, each printing one JSON line:\n"
           "  check-alerts   the alert check: {\"alert\": record or null}\n"
           "  check-popups   the popup check: {\"popup\": record or null}\n"
           "  run            both checks at once: {\"alert\": ..., \"popup\": ...}\n"
           "  records        {\"device\", \"user\", \"alert\", \"popup\", \"offers\", \"lastBlockId\"}\n";
}

foundation::Result<AdvertToolOptions> AdvertToolOptions::parse(const std::vector<std::string>& arguments) {
    AdvertToolOptions options;
    bool homeGiven = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& word = arguments[index];
        if (word.starts_with("--")) {
            if (word != "--home" && word != "--config" && word != "--opener")
                return foundation::Error("unknown option " + word);
            if (index + 1 >= arguments.size())
                return foundation::Error(word + " needs a value");
            const std::string& value = arguments[++index];
            if (word == "--home") {
                if (value.empty())
                    return foundation::Error("--home needs a folder");
                options.home = value;
                homeGiven = true;
            } else if (word == "--config") {
                std::size_t equals = value.find('=');
                if (equals == std::string::npos || equals == 0)
                    return foundation::Error("--config needs KEY=VALUE, not \"" + value + "\"");
                options.config.emplace_back(value.substr(0, equals), value.substr(equals + 1));
            } else {
                if (value != "xdg" && value != "record" && value != "fail")
                    return foundation::Error("--opener is xdg, record or fail, not \"" + value + "\"");
                options.opener = value;
            }
            continue;
        }
        if (std::find(knownCommands.begin(), knownCommands.end(), word) == knownCommands.end())
            return foundation::Error("unknown command " + word);
        options.commands.push_back(word);
    }
    if (!homeGiven)
        return foundation::Error("--home is needed");
    if (options.commands.empty())
        return foundation::Error("no command given");
    return options;
}

} // namespace orvelle
