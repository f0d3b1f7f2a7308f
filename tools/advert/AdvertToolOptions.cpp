/*
 * Turns a command line into the shared tool options and an ordered list of commands, or into one
 * error for the first thing found wrong. parse() walks the words from left to right: a word
 * starting with "--" takes the next word as its value and goes to the latest command or to the
 * shared ToolOptions, while another word starts a new command. Because options attach to the
 * latest command, word order matters for them; the shared ones may stand before, between or after
 * commands. Whether a home and a command were given is checked only after the last word.
 */
#include "tools/advert/AdvertToolOptions.h"

#include "platform/foundation/Json.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace orvelle {

namespace {

// The size is part of the type, so a tenth name needs the 9 raised as well.
constexpr std::array<std::string_view, 9> knownCommands = {"check-alerts", "check-popups", "check-screens",
                                                           "check-offers", "token",        "push",
                                                           "banner",       "run",          "rate-run"};

// Also decides where a banner's optional language ends, so a new command name can no longer be
// given as a language.
bool isKnown(std::string_view word) {
    return word == "records" ||
           std::find(knownCommands.begin(), knownCommands.end(), word) != knownCommands.end();
}

bool isHex(const std::string& text) {
    // Two digits make a byte, so an odd count is refused, and 512 digits are 256 bytes.
    return !text.empty() && text.size() % 2 == 0 && text.size() <= 512 &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The options a command takes after it.
std::vector<std::string_view> commandOptions(std::string_view command) {
    if (command == "rate-run")
        return {"--press", "--bundle-version"};
    // Commands without options of their own give an empty list. The views point at string
    // literals, so they outlive the call.
    return {};
}

bool isIndex(const std::string& text) {
    // At most three digits, so the value is 0 to 999 and a later conversion to int cannot
    // overflow.
    return !text.empty() && text.size() <= 3 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// The value of a command's option, checked.
foundation::Result<void> takeCommandOption(AdvertToolOptions::Command& command, const std::string& option,
                                           const std::string& value) {
    if (option == "--press" && !isIndex(value))
        return foundation::Error("--press takes a button index (0, 1, ...), not \"" + value + "\"");
    if (option == "--bundle-version" && value.empty())
        return foundation::Error("--bundle-version needs a version");
    // The key loses its two dashes: "--press" with "1" is stored as {"press": "1"}. The same
    // option given again replaces the earlier value.
    command.options[option.substr(2)] = value;
    return {};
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
           "  rate-run [--press INDEX] [--bundle-version V]\n"
           "                 a run counted as at launch (of version V, else the bundle's), the alert\n"
           "                 chain with the rate alert, button INDEX of the alert shown pressed:\n"
           "                 {\"shown\": message key, \"server:<AlertId>\" or null, \"opened\": "
           "[addresses]}\n"
           "  records        {\"device\", \"user\", \"alert\", \"popup\", \"offers\", \"lastBlockId\"}\n";
}

foundation::Result<AdvertToolOptions> AdvertToolOptions::parse(const std::vector<std::string>& arguments) {
    AdvertToolOptions options;
    static const std::vector<std::string> openers = {"xdg", "record", "fail"};
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& word = arguments[index];
        if (word.starts_with("--")) {
            // Looked up anew for each option word, since the answer depends on the latest command:
            // "rate-run --press 1" is accepted, but in "rate-run records --press 1" the latest
            // command is records and the option is unknown.
            const auto ownOptions = options.commands.empty() ? std::vector<std::string_view>{}
                                                             : commandOptions(options.commands.back().name);
            bool commandOption = std::find(ownOptions.begin(), ownOptions.end(), word) != ownOptions.end();
            if (!commandOption && !isToolOption(word))
                return foundation::Error("unknown option " + word);
            if (index + 1 >= arguments.size())
                return foundation::Error(word + " needs a value");
            // Steps onto the value, and the loop's own increment then moves past it. The value is
            // taken as it stands, even if it begins with "--".
            const std::string& value = arguments[++index];
            auto taken = commandOption ? takeCommandOption(options.commands.back(), word, value)
                                       : options.take(word, value, openers);
            if (!taken)
                return taken.error();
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
            // The language is optional, so the next word is taken only if it cannot be something
            // else: "banner 12 de" has two arguments, while in "banner 12 run" the word run stays
            // for the next round as a command.
            if (word == "banner" && index + 1 < arguments.size() && !isKnown(arguments[index + 1]) &&
                !arguments[index + 1].starts_with("--"))
                command.arguments.push_back(arguments[++index]);
        }
        options.commands.push_back(std::move(command));
    }
    if (options.home.empty())
        return foundation::Error("--home is needed");
    if (options.commands.empty())
        return foundation::Error("no command given");
    return options;
}

} // namespace orvelle
