/*
 * Keeps the table of commands and picks one by the first word of the command line. Lookup and
 * usage text both read this table, so a new command needs only an entry here.
 */
#include "tools/night/NightCommand.h"

#include <array>
#include <string_view>

namespace orvelle {

std::span<const NightCommand> nightCommands() {
    // Static, because the returned span points into it.
    static const std::array commands = {
        NightCommand{"stats", "stats FOLDER", runStatsCommand},
        NightCommand{"list", "list --home DIR", runListCommand},
        NightCommand{"record", recordUsage, runRecordCommand},
        NightCommand{"demo", "demo", runDemoCommand},
    };
    return commands;
}

int runNightCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    if (!arguments.empty())
        for (const NightCommand& command : nightCommands())
            if (arguments[0] == command.name)
                return command.run(arguments.subspan(1), out, err);
    // Asking for help draws no complaint, yet it still ends with status 2 below.
    if (!arguments.empty() && arguments[0] != "help" && arguments[0] != "--help")
        err << "orvelle-night: unknown command \"" << arguments[0] << "\"\n";
    err << "usage:\n";
    for (const NightCommand& command : nightCommands())
        err << "  orvelle-night " << command.usage << "\n";
    return 2;
}

} // namespace orvelle
