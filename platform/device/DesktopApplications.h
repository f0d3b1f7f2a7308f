#pragma once

#include "platform/foundation/Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace device {

// The desktop's programs as their desktop entries (the XDG desktop-entry and mime-apps
// rules): registering a program for the user as the default handler of URL schemes
// ("x-scheme-handler/<scheme>") and document types, the programs registered for a document
// type, and starting one on a file. Main thread.
class DesktopApplications {
public:
    // $XDG_DATA_HOME, else ~/.local/share; $XDG_CONFIG_HOME, else ~/.config.
    static std::filesystem::path dataHome();
    static std::filesystem::path configHome();

    // Writes the entry as applications/<id> under dataHome() (id a plain file name ending in
    // ".desktop") and makes it the default of each type in configHome()'s mimeapps.list,
    // keeping the file's other lines.
    static foundation::Result<void> install(std::string_view id, std::string_view entry,
                                            const std::vector<std::string>& types);
    // The entries that open the type: its default first, then every other entry of the data
    // folders ($XDG_DATA_HOME, $XDG_DATA_DIRS) whose MimeType lists it, each once.
    static std::vector<std::string> handlers(std::string_view mimeType);
    // Starts the entry's program on the file: its Exec line, split by the entry's quoting
    // rules, with %f and %F replaced by the file's path, %u and %U by its file: URL, and the
    // other field codes dropped; no shell between, not waited for.
    static foundation::Result<void> launch(std::string_view id, const std::filesystem::path& file);

    // An argument quoted for an Exec line.
    static std::string quoteExecArgument(std::string_view argument);
    // An Exec line split into its arguments (quotes and escapes undone); an Error for an
    // unterminated quote.
    static foundation::Result<std::vector<std::string>> splitExec(std::string_view exec);
};

} // namespace device
