/*
 * Sorts a command line into options and plain words, then checks the words against the caller's
 * table of commands. The words are judged after the loop, so options may stand before or after
 * them. The first problem found is returned as an Error.
 */
#include "tools/migration/MigrationToolOptions.h"

#include <algorithm>

namespace orvelle {

foundation::Result<MigrationToolOptions>
MigrationToolOptions::parse(const std::vector<std::string>& arguments,
                            const std::vector<std::pair<std::string, bool>>& commands, bool outAllowed) {
    MigrationToolOptions options;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Where --out is not allowed it falls through to the unknown option error.
        if (argument == "--home" || (argument == "--out" && outAllowed)) {
            if (i + 1 >= arguments.size())
                return foundation::Error(argument + " needs a folder");
            // Made absolute against the current directory: "data" given in /tmp becomes /tmp/data.
            std::filesystem::path folder = std::filesystem::absolute(arguments[++i]);
            if (argument == "--home")
                options.home = folder;
            else
                options.out = folder;
        } else if (argument.starts_with("-")) {
            return foundation::Error("unknown option " + argument);
        } else {
            words.push_back(argument);
        }
    }
    if (options.home.empty())
        return foundation::Error("--home DIR is needed");
    if (words.empty())
        return foundation::Error("a command is needed");
    auto command = std::find_if(commands.begin(), commands.end(),
                                [&](const auto& known) { return known.first == words.front(); });
    if (command == commands.end())
        return foundation::Error("unknown command " + words.front());
    options.command = words.front();
    // The count includes the command itself: "open URL" is two words, "list" is one.
    std::size_t expected = command->second ? 2 : 1;
    if (words.size() != expected)
        return foundation::Error(options.command +
                                 (command->second ? " takes one argument" : " takes no argument"));
    // Set exactly when the command takes an argument, so callers may dereference it for such a
    // command.
    if (command->second)
        options.argument = words[1];
    return options;
}

} // namespace orvelle
