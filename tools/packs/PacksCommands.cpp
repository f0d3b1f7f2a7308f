/*
 * Looks the first word up in a table and hands the remaining words to that entry's function, whose
 * exit status becomes the result. With no match the usage goes to err.
 */
#include "tools/packs/PacksCommand.h"

#include <array>

namespace orvelle {

int runPacksCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    // One table serves both the lookup and the usage text, so a row added here shows up in both.
    static const std::array commands = {
        PacksCommand{"download", "download --home DIR [--timeout S] URL DEST", runDownloadCommand},
        PacksCommand{"unzip", "unzip ARCHIVE DIR", runUnzipCommand},
        PacksCommand{"catalogue", "catalogue --home DIR --server URL", runCatalogueCommand},
        PacksCommand{"buy", "buy --home DIR --server URL [--offline] ID...", runBuyCommand},
        PacksCommand{"bonus", "bonus --home DIR --server URL [--offline] REASON", runBonusCommand},
        PacksCommand{"sounds", "sounds --home DIR", runSoundsCommand},
        PacksCommand{"demo", "demo", runDemoCommand},
    };
    if (!arguments.empty())
        for (const PacksCommand& command : commands)
            if (arguments[0] == command.name)
                return command.run(arguments.subspan(1), out, err);
    // Asking for help, or giving no words at all, skips the complaint but still ends with the
    // usage and status 2.
    if (!arguments.empty() && arguments[0] != "help" && arguments[0] != "--help")
        err << "orvelle-packs: unknown command \"" << arguments[0] << "\"\n";
    err << "usage:\n";
    for (const PacksCommand& command : commands)
        err << "  orvelle-packs " << command.usage << "\n";
    return 2;
}

} // namespace orvelle
