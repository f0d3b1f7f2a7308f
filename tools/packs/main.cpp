#include "tools/packs/PacksCommand.h"

#include <iostream>
#include <string>
#include <vector>

// orvelle-packs: pack downloads, unpacking and the catalogue from the command line.
int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return orvelle::runPacksCommand(arguments, std::cout, std::cerr);
}
