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
// buy --home DIR --server URL [--offline] ID...: the items bought in one turn, downloaded,
// unpacked and installed; what the packs told the program, and the sound list's pack sounds.
int runBuyCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
// bonus --home DIR --server URL [--offline] REASON: the bonus pack of that reason made
// available and installed, with its states.
int runBonusCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
// sounds --home DIR: the sound list's pack and bonus sounds, from what is stored and installed.
int runSoundsCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
// demo: the content server in the program, the all-music union bought and one bonus unlocked
// in the user's own home.
int runDemoCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
int runCatalogueCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace orvelle
