#pragma once

#include "platform/foundation/Result.h"
#include "tools/common/ToolOptions.h"

#include <map>
#include <string>
#include <vector>

namespace orvelle {

// The command line of orvelle-advert (see usage()): the tools' shared options, then the
// commands, each with its arguments and the --name VALUE options it takes after it.
struct AdvertToolOptions : tool_support::ToolOptions {
    // A command and its arguments: "token HEX" (the bytes), "push JSON", "banner ID [LANGUAGE]";
    // options by name without the dashes ("rate-run --press 1": {"press": "1"}).
    struct Command {
        std::string name;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> options = {};
        bool operator==(const Command&) const = default;
    };
    std::vector<Command> commands;

    static foundation::Result<AdvertToolOptions> parse(const std::vector<std::string>& arguments);
    static std::string usage();
};

} // namespace orvelle
