#pragma once

#include "platform/foundation/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvelle {

// The command line of the migration tools: "--home DIR COMMAND [ARGUMENT] [--out DIR]".
struct MigrationToolOptions {
    std::filesystem::path home;
    std::string command;
    std::optional<std::string> argument;
    std::optional<std::filesystem::path> out;

    // commands: each command and whether it takes an argument; "--out" only where allowed.
    static foundation::Result<MigrationToolOptions>
    parse(const std::vector<std::string>& arguments,
          const std::vector<std::pair<std::string, bool>>& commands, bool outAllowed);
};

} // namespace orvelle
