#include "tools/advert/AdvertTool.h"

#include <iostream>
#include <string>
#include <vector>

// orvelle-advert: the advert service run headless, for trying it by hand and in tests.
int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return orvelle::runAdvertTool(arguments, std::cout, std::cerr);
}
