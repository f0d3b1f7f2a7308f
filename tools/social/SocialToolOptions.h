#pragma once

#include "platform/foundation/Result.h"
#include "tools/common/ToolOptions.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvelle {

// The command line of orvelle-social (see usage()): the tools' shared options (the opener
// also "follow"), --set KEY=VALUE settings of the settings store in order, and the command.
struct SocialToolOptions : tool_support::ToolOptions {
    std::vector<std::pair<std::string, std::string>> settings;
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
