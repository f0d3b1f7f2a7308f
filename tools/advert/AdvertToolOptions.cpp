#include "tools/advert/AdvertToolOptions.h"

#include "platform/foundation/Json.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace orvelle {

namespace {

constexpr std::array<std::string_view, 8> knownCommands = {
    "check-alerts", "check-popups", "check-screens", "check-offers", "token", "push", "banner", "run"};

bool isKnown(std::string_view word) {
    return word == "records" ||
           std::find(knownCommands.begin(), knownCommands.end(), word) != knownCommands.end();
}

bool isHex(const std::string& text) {
    return !text.empty() && text.size() % 2 == 0 && text.size() <= 512 &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

} // namespace

std::string AdvertToolOptions::usage() {
    return "usage: orvelle-advert --home DIR [--config KEY=VALUE]... [--opener xdg|record|fail] COMMAND...\n"
           "commands, run in order, each printing one JSON line:\n"
           "  check-alerts   the alert check: {\"alert\": record or null}\n"
           "  check-popups   the popup check: {\"popup\": record or null}\n"
           "  check-screens  the screens' check and build: {\"blockId\", \"screens\": [records], \"path\"}\n"
           "  check-offers   the offers' check: {\"done\": [reward ids announced]}\n"
           "  token HEX      the push token of those bytes: {\"changed\": bool}, and the check it starts\n"
           "  push JSON      a push message: {\"scheduled\": bool}, and the load it schedules\n"
           "  banner ID [LANGUAGE]  {\"banner\": record or null}\n"
           "  run            the checks of a counted run (alerts, offers, popups, screens):\n"
           "                 {\"alert\": ..., \"popup\": ...}\n"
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
        if (!isKnown(word))
            return foundation::Error("unknown command " + word);
        Command command{word, {}};
        if (word == "token" || word == "push" || word == "banner") {
            if (index + 1 >= arguments.size())
                return foundation::Error(word + " needs a value");
            command.arguments.push_back(arguments[++index]);
            if (word == "token" && !isHex(command.arguments[0]))
                return foundation::Error("token takes an even number of hexadecimal digits (at most 512)");
            if (word == "push" && !foundation::Json::parse(command.arguments[0]))
                return foundation::Error("push takes a JSON text");
            if (word == "banner" && index + 1 < arguments.size() && !isKnown(arguments[index + 1]) &&
                !arguments[index + 1].starts_with("--"))
                command.arguments.push_back(arguments[++index]);
        }
        options.commands.push_back(std::move(command));
    }
    if (!homeGiven)
        return foundation::Error("--home is needed");
    if (options.commands.empty())
        return foundation::Error("no command given");
    return options;
}

} // namespace orvelle
