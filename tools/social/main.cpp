#include "tools/social/SocialTool.h"

#include <iostream>
#include <string>
#include <vector>

// orvelle-social: the Facebook and Twitter components run headless, by hand and in tests.
int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return orvelle::runSocialTool(arguments, std::cout, std::cerr);
}
