#include "tools/night/NightCommand.h"

#include <iostream>
#include <string>
#include <vector>

// orvelle-night: command-line work on night folders.
int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return orvelle::runNightCommand(arguments, std::cout, std::cerr);
}
