#include "tools/migration/MigrationTools.h"

#include <iostream>

// orvelle-migrate: what a sibling offers, and importing a migration document, without a window.
int main(int argc, char** argv) {
    return orvelle::runMigrateTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
