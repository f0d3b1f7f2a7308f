#pragma once

#include "platform/foundation/Result.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvelle {

// The command line of orvelle-social (see usage()).
struct SocialToolOptions {
    std::filesystem::path home;
    // KEY=VALUE settings of the build and of the settings store, in order.
    std::vector<std::pair<std::string, std::string>> config;
    std::vector<std::pair<std::string, std::string>> settings;
    std::string opener = "xdg";
    // The command's words ("accounts add twitter", "facebook feed MESSAGE") and its
    // --name value options.
    std::vector<std::string> command;
    std::map<std::string, std::string> values;
    // --sleep: the night's seconds of sleep for a wake-up story.
    double sleepSeconds = 0;

    static foundation::Result<SocialToolOptions> parse(const std::vector<std::string>& arguments);
    static std::string usage();
};

} // namespace orvelle
