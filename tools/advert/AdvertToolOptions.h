#pragma once

#include "platform/foundation/Result.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace orvelle {

// The command line of orvelle-advert (see usage()).
struct AdvertToolOptions {
    std::filesystem::path home;
    // KEY=VALUE settings of the build, in order.
    std::vector<std::pair<std::string, std::string>> config;
    std::string opener = "xdg";
    // A command and its arguments: "token HEX" (the bytes), "push JSON", "banner ID [LANGUAGE]".
    struct Command {
        std::string name;
        std::vector<std::string> arguments;
        bool operator==(const Command&) const = default;
    };
    std::vector<Command> commands;

    static foundation::Result<AdvertToolOptions> parse(const std::vector<std::string>& arguments);
    static std::string usage();
};

} // namespace orvelle
