#include "tools/migration/MigrationTools.h"

#include <iostream>

// orvelle-sibling: the sibling program that sends its nights, played in a program home.
int main(int argc, char** argv) {
    return orvelle::runSiblingTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
