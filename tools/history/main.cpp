/*
 * Picks the subcommand by the first word, hands it the remaining words and returns its exit
 * status.
 */
#include "tools/history/ChartCommand.h"
#include "tools/history/ShareCommand.h"

#include <iostream>
#include <string>
#include <vector>

// orvelle-history: command-line work on the history's views of nights.
int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments[0] == "chart")
        return orvelle::runChartCommand(std::span(arguments).subspan(1), std::cout, std::cerr);
    if (!arguments.empty() && arguments[0] == "share")
        return orvelle::runShareCommand(std::span(arguments).subspan(1), std::cout, std::cerr);
    // No arguments, "help" and "--help" skip the complaint, but they too print the usage on stderr
    // and end with status 2.
    if (!arguments.empty() && arguments[0] != "help" && arguments[0] != "--help")
        std::cerr << "orvelle-history: unknown command \"" << arguments[0] << "\"\n";
    std::cerr << "usage:\n  orvelle-history " << orvelle::chartUsage << "\n  orvelle-history "
              << orvelle::shareUsage << "\n";
    return 2;
}
