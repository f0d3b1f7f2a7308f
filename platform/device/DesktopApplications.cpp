/*
 * Installs desktop entries, finds the applications that handle a type and starts them on a file,
 * following the freedesktop.org layout. install writes the entry under dataHome() and makes it the
 * default in configHome()'s mimeapps.list. handlers and launch search dataFolders() in order, so
 * an entry in the user's folder comes before the system's. launch reads the Exec line, splits it
 * with splitExec, fills in the file and hands the arguments to a detached process. No state is
 * kept: the environment and files are read anew on each call.
 */
#include "platform/device/DesktopApplications.h"

#include "platform/device/DetachedProcess.h"
#include "platform/device/ProgramPath.h"
#include "platform/device/SchemeRegistry.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileName.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UrlSyntax.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace device {
namespace {

namespace fs = std::filesystem;

// A relative value is ignored, as the XDG rules ask, and the fallback under HOME is used. Without
// HOME the fallback hangs from "/", for example "/.local/share".
fs::path environmentFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value == '/')
        return value;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/") / fallback;
}

// The order is the precedence: the user's own folder, then those of XDG_DATA_DIRS from left to
// right. Relative and empty items are passed over.
std::vector<fs::path> dataFolders() {
    std::vector<fs::path> folders{DesktopApplications::dataHome()};
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    std::stringstream stream(list);
    for (std::string folder; std::getline(stream, folder, ':');)
        if (!folder.empty() && folder.front() == '/')
            folders.emplace_back(folder);
    return folders;
}

// A file that cannot be read counts as empty text, so a lookup in it finds no key.
std::string readText(const fs::path& path) {
    auto bytes = foundation::File::read(path, 1024 * 1024);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The value of key in the entry's [Desktop Entry] group, or "".
std::string entryValue(const std::string& text, std::string_view key) {
    std::stringstream stream(text);
    bool inGroup = false;
    for (std::string line; std::getline(stream, line);) {
        if (line.starts_with("[")) {
            // Other groups, such as those for extra actions, can have an Exec of their own, so a
            // new heading ends the search until the main group comes again.
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inGroup)
            continue;
        auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string name = line.substr(0, equals);
        // Spaces around "=" do not count: "Exec = app %f" has the name "Exec" and the value "app
        // %f".
        name.erase(name.find_last_not_of(' ') + 1);
        if (name == key)
            return line.substr(line.find_first_not_of(' ', equals + 1) == std::string::npos
                                   ? line.size()
                                   : line.find_first_not_of(' ', equals + 1));
    }
    return {};
}

// The first folder holding the id wins, which lets a user's entry replace the system's of the same
// name.
std::optional<fs::path> entryPath(std::string_view id) {
    for (const fs::path& folder : dataFolders()) {
        fs::path path = folder / "applications" / std::string(id);
        std::error_code error;
        if (fs::is_regular_file(path, error))
            return path;
    }
    return std::nullopt;
}

// ".desktop" is 8 characters long, so the size test refuses an id that is nothing but the suffix.
bool isDesktopId(std::string_view id) {
    return foundation::isPlainFileName(id) && id.ends_with(".desktop") && id.size() > 8;
}

// mimeapps.list with each type's default set to id in [Default Applications].
std::string withDefaults(const std::string& text, std::string_view id,
                         const std::vector<std::string>& types) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    auto group = std::find(lines.begin(), lines.end(), "[Default Applications]");
    if (group == lines.end()) {
        lines.push_back("[Default Applications]");
        // push_back may move the vector's storage, so the iterator is taken again.
        group = lines.end() - 1;
    }
    // Kept as an index because the erasing and inserting below would invalidate an iterator.
    std::size_t at = static_cast<std::size_t>(group - lines.begin()) + 1;
    // Drop the types' old lines in the group.
    for (std::size_t i = at; i < lines.size() && !lines[i].starts_with("[");) {
        auto equals = lines[i].find('=');
        std::string key = equals == std::string::npos ? std::string() : lines[i].substr(0, equals);
        // After an erase the next line slides into position i, so i advances only when the line is
        // kept.
        if (std::find(types.begin(), types.end(), key) != types.end())
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    // The new lines go straight under the heading in the order of types. For "image/png", an old
    // "image/png=a.desktop;" is gone by now and "image/png=b.desktop;" stands first; the group's
    // other lines follow unchanged.
    for (const std::string& type : types)
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at++), type + "=" + std::string(id) + ";");
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

} // namespace

fs::path DesktopApplications::dataHome() {
    return environmentFolder("XDG_DATA_HOME", ".local/share");
}

fs::path DesktopApplications::configHome() {
    return environmentFolder("XDG_CONFIG_HOME", ".config");
}

foundation::Result<void> DesktopApplications::install(std::string_view id, std::string_view entry,
                                                      const std::vector<std::string>& types) {
    // The id and the types are checked before anything is written, so a refused call leaves the
    // disk as it was.
    if (!isDesktopId(id))
        return foundation::Error(fmt::format("desktop entry: \"{}\" is not a desktop file name", id));
    // These characters would break the "type=id;" line or start a group in mimeapps.list.
    // "x-scheme-handler/fb123" passes; "png", having no slash, does not.
    for (const std::string& type : types)
        if (type.find_first_of("=;\n[") != std::string::npos || type.find('/') == std::string::npos)
            return foundation::Error(fmt::format("desktop entry: \"{}\" is not a type", type));
    fs::path applications = dataHome() / "applications";
    std::error_code error;
    fs::create_directories(applications, error);
    // The entry is written before the list, so the list does not name an entry whose write failed.
    // If the list then fails, the entry remains installed.
    if (auto written = foundation::File::writeAtomically(
            applications / std::string(id), std::vector<std::uint8_t>(entry.begin(), entry.end()), 0644);
        !written)
        return written;
    fs::create_directories(configHome(), error);
    fs::path list = configHome() / "mimeapps.list";
    std::string updated = withDefaults(readText(list), id, types);
    return foundation::File::writeAtomically(list, std::vector<std::uint8_t>(updated.begin(), updated.end()),
                                             0644);
}

// The result runs from most to least preferred: the type's default handler, then each folder's
// matches in dataFolders() order.
std::vector<std::string> DesktopApplications::handlers(std::string_view mimeType) {
    std::vector<std::string> found;
    if (std::string preferred = SchemeRegistry::typeHandler(mimeType); isDesktopId(preferred))
        found.push_back(preferred);
    for (const fs::path& folder : dataFolders()) {
        std::error_code error;
        std::vector<std::string> here;
        // A folder that is missing or cannot be read sets error, which ends its loop with nothing
        // found and lets the next folder go on.
        for (fs::directory_iterator item(folder / "applications", error), end; !error && item != end;
             item.increment(error)) {
            std::string id = item->path().filename().string();
            // An id already listed is skipped before its file is read.
            if (!isDesktopId(id) || std::find(found.begin(), found.end(), id) != found.end())
                continue;
            std::stringstream types(entryValue(readText(item->path()), "MimeType"));
            // MimeType is a list like "image/png;image/jpeg;", compared item by item and exactly.
            for (std::string type; std::getline(types, type, ';');)
                if (type == mimeType) {
                    here.push_back(id);
                    break;
                }
        }
        // Directory order is unspecified, so sorting keeps the result the same from one call to
        // the next.
        std::sort(here.begin(), here.end());
        for (std::string& id : here)
            if (std::find(found.begin(), found.end(), id) == found.end())
                found.push_back(std::move(id));
    }
    return found;
}

foundation::Result<void> DesktopApplications::launch(std::string_view id, const fs::path& file) {
    auto path = isDesktopId(id) ? entryPath(id) : std::nullopt;
    if (!path)
        return foundation::Error(fmt::format("desktop entry {}: not found", id));
    // The line is split before the file is put in, so a path with spaces or quotes stays a single
    // argument and needs no quoting.
    auto split = splitExec(entryValue(readText(*path), "Exec"));
    if (!split)
        return split.error().withContext(fmt::format("desktop entry {}", id));
    std::vector<std::string> arguments;
    for (const std::string& argument : *split) {
        if (argument == "%f" || argument == "%F") {
            arguments.push_back(file.string());
        } else if (argument == "%u" || argument == "%U") {
            // "%u" and "%U" stand for URLs, so the path is turned into a file URL for them.
            arguments.push_back(foundation::fileUrl(file));
        } else if (argument.size() == 2 && argument[0] == '%') {
            // A lone code such as "%i" goes away whole, leaving no empty argument behind.
            continue;
        } else {
            std::string plain;
            // Inside a longer argument "%%" becomes "%" and other codes vanish: "50%%" gives "50%"
            // and "--name=%c" gives "--name=". A "%" at the very end is kept.
            for (std::size_t i = 0; i < argument.size(); ++i) {
                if (argument[i] == '%' && i + 1 < argument.size()) {
                    if (argument[++i] == '%')
                        plain += '%';
                } else {
                    plain += argument[i];
                }
            }
            arguments.push_back(std::move(plain));
        }
    }
    // An entry without an Exec line arrives here too, since its empty value splits into no
    // arguments.
    if (arguments.empty())
        return foundation::Error(fmt::format("desktop entry {}: no Exec line", id));
    // A bare name is looked up with findProgram; one containing a slash is used as written.
    if (arguments.front().find('/') == std::string::npos)
        arguments.front() = findProgram(arguments.front());
    if (arguments.front().empty() || !startDetached(arguments))
        return foundation::Error(fmt::format("desktop entry {}: its program could not be started", id));
    return {};
}

// The four escaped characters are those the Desktop Entry format reserves inside quotes. splitExec
// undoes this, so a"b is written as "a\"b" and read back as a"b.
std::string DesktopApplications::quoteExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Quotes may open and close within an argument: app "a b"c gives "app" and "a bc". A backslash
// escapes the next character only inside quotes; outside it is ordinary text.
foundation::Result<std::vector<std::string>> DesktopApplications::splitExec(std::string_view exec) {
    std::vector<std::string> arguments;
    std::string current;
    // Tells an empty quoted argument from no argument at all: "" in the line yields an empty
    // string, while a run of spaces yields nothing.
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == '"') {
            quoted = true;
            inArgument = true;
        } else if (c == ' ' || c == '\t') {
            if (inArgument)
                arguments.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before reuse.
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted)
        return foundation::Error("an Exec line with an unterminated quote");
    // The last argument has no blank after it to close it, so it is added here.
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

} // namespace device
