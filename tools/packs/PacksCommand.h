#pragma once

#include <ostream>
#include <span>
#include <string>

namespace orvelle {

// One command of orvelle-packs: its name, its usage line and what runs it. A command gets
// the words after its name and returns the program's exit status (0 done, 1 failed, 2 misused).
struct PacksCommand {
    const char* name;
    const char* usage;
    int (*run)(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
};

// Runs the command that arguments[0] names; prints the usage for none or an unknown one.
int runPacksCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

// download --home DIR [--timeout S] URL DEST: one automatic named download to DEST.
int runDownloadCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
// unzip ARCHIVE DIR: the archive unpacked into DIR by the general task queue.
int runUnzipCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
// catalogue --home DIR --server URL: the catalogue refreshed from URL, as JSON.
int runCatalogueCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace orvelle
