/*
 * Turns the command line into options in two stages: one pass sorts the words, then the finished
 * command is checked against the known shapes and the values it needs. The checks come last
 * because options may stand before, between or after the command's words. The code that runs a
 * command relies on them and reads its words and required values without testing again.
 */
#include "tools/social/SocialToolOptions.h"

#include <charconv>
#include <cmath>
#include <set>

namespace orvelle {

namespace {

// The --name VALUE options a command takes.
const std::set<std::string>& commandOptions() {
    // One set serves all commands, so an option that a command has no use for is accepted and
    // stored.
    static const std::set<std::string> names{"--username", "--token", "--token-secret", "--permissions",
                                             "--time",     "--sleep", "--melody"};
    return names;
}

// Compares word by word, with "*" standing for exactly one word of any content, even an empty one.
// "facebook feed hello" fits the shape with "*", but "facebook feed hello world" has four words
// and does not, so a longer message has to be quoted in the shell.
bool isCommand(const std::vector<std::string>& words, std::initializer_list<const char*> shape) {
    if (words.size() != shape.size())
        return false;
    std::size_t index = 0;
    for (const char* word : shape) {
        if (std::string_view(word) != "*" && words[index] != word)
            return false;
        ++index;
    }
    return true;
}

} // namespace

std::string SocialToolOptions::usage() {
    return "usage: orvelle-social --home DIR [--config KEY=VALUE]... [--set KEY=VALUE]... "
           "[--opener xdg|record|fail|follow] COMMAND\n"
           "commands, each printing one JSON line (tokens and secrets never):\n"
           "  accounts add facebook|twitter --username U --token T [--token-secret S] [--permissions a,b]\n"
           "  accounts list\n"
           "  facebook login | facebook me | facebook feed MESSAGE\n"
           "  facebook timeline bed|wake --time TEXT [--sleep SECONDS] [--melody NAME]\n"
           "  twitter post MESSAGE\n";
}

foundation::Result<SocialToolOptions> SocialToolOptions::parse(const std::vector<std::string>& arguments) {
    SocialToolOptions options;
    static const std::vector<std::string> openers = {"xdg", "record", "fail", "follow"};
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& word = arguments[index];
        if (!word.starts_with("--")) {
            options.command.push_back(word);
            continue;
        }
        // Every word starting with "--" takes a value here, as there are no flags. This is tested
        // before the name, so an unknown option at the very end is reported as lacking a value.
        if (index + 1 >= arguments.size())
            return foundation::Error(word + " needs a value");
        const std::string& value = arguments[++index];
        // The tools' shared options go first; passing openers along is what makes "follow" a
        // choice for this tool.
        if (isToolOption(word)) {
            if (auto taken = options.take(word, value, openers); !taken)
                return taken.error();
        } else if (word == "--set") {
            auto setting = tool_support::keyValue(word, value);
            if (!setting)
                return setting.error();
            options.settings.push_back(std::move(*setting));
        } else if (commandOptions().contains(word)) {
            // The key loses its dashes, so "--token-secret" is found as "token-secret". A repeated
            // option keeps the last value.
            options.values[word.substr(2)] = value;
        } else {
            return foundation::Error("unknown option " + word);
        }
    }
    if (options.home.empty())
        return foundation::Error("--home is needed");
    const auto& words = options.command;
    bool known =
        isCommand(words, {"accounts", "list"}) || isCommand(words, {"accounts", "add", "facebook"}) ||
        isCommand(words, {"accounts", "add", "twitter"}) || isCommand(words, {"facebook", "login"}) ||
        isCommand(words, {"facebook", "me"}) || isCommand(words, {"facebook", "feed", "*"}) ||
        isCommand(words, {"facebook", "timeline", "bed"}) ||
        isCommand(words, {"facebook", "timeline", "wake"}) || isCommand(words, {"twitter", "post", "*"});
    if (!known)
        return foundation::Error(words.empty() ? "no command given" : "unknown command");
    // A known command has at least two words, so words[0] and words[1] exist from here on.
    if (words[0] == "accounts" && words[1] == "add" &&
        (!options.values.contains("username") || !options.values.contains("token")))
        return foundation::Error("accounts add needs --username and --token");
    if (words[0] == "facebook" && words[1] == "timeline" && !options.values.contains("time"))
        return foundation::Error("facebook timeline needs --time");
    // Checked for whichever command it was given with, although only the wake-up story uses it.
    if (auto sleep = options.values.find("sleep"); sleep != options.values.end()) {
        const std::string& text = sleep->second;
        auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), options.sleepSeconds);
        // The whole text has to be a number: "7200" passes, while "7200s" stops at the "s" and is
        // refused. from_chars also reads "inf" and "nan", hence the test for a finite value. Zero
        // is allowed and is also the default.
        if (failure != std::errc() || end != text.data() + text.size() ||
            !std::isfinite(options.sleepSeconds) || options.sleepSeconds < 0)
            return foundation::Error("--sleep is a number of seconds, not \"" + text + "\"");
    }
    return options;
}

} // namespace orvelle
