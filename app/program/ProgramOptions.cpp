/*
 * Turns the command line into a ProgramOptions value, or into the first error met. parse looks
 * each option up in a table of functions; each checks its value and writes it to the options being
 * filled. An argument without a leading dash is the URL or file to open. Rules that concern more
 * than one argument, against repeats and rival handovers, stand in the loop and after it. No
 * backend is started here; the file system is only asked whether an argument names a file.
 */
#include "app/program/ProgramOptions.h"

#include "core/utils/LocalDateText.h"
#include "platform/foundation/UrlSyntax.h"
#include "platform/ui/web/WebAddress.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include <fmt/format.h>

namespace orvelle {
namespace {

constexpr std::string_view SimulatedPrefix = "simulated:";
// The longest --advance: a year.
constexpr double LongestAdvance = 366 * 24 * 3600.0;

// Gives nothing unless the whole text is a number in range: "90" gives 90, while "90s" fails
// because reading stops at the s. isfinite is needed for "nan", which is neither below 0 nor above
// the limit.
std::optional<double> seconds(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0 ||
        value > LongestAdvance)
        return std::nullopt;
    return value;
}

foundation::Error bad(const std::string& message) {
    return foundation::Error(message);
}

} // namespace

std::string ProgramOptions::usage() {
    return "usage: orvelle [--home DIR] [--accelerometer iio|replay:FILE.csv|none]\n"
           "               [--microphone sdl|file:FILE.wav|none] [--network auto|on|off]\n"
           "               [--clock \"simulated:YYYY-MM-DD HH:MM:SS\"] [--view-map FILE]\n"
           "               [--opener xdg|record|fail|follow] [--mail xdg-email|eml:DIR|none]\n"
           "               [URL | FILE]\n"
           "       orvelle [--home DIR] URL | FILE | --push FILE.json | --push-token HEX\n"
           "                 | --advance SECONDS\n"
           "                 (to the orvelle that runs for that home; a URL, a FILE or --push starts\n"
           "                 one when none runs)\n";
}

foundation::Result<ProgramOptions> ProgramOptions::parse(const std::vector<std::string>& arguments) {
    // The functions in the table hold references to fields of this object, so it has to stay in
    // place until the loop below is done.
    ProgramOptions options;
    using Apply = std::function<foundation::Result<void>(const std::string& value)>;
    // slot is a generic reference, so one helper serves each field that a string can be assigned
    // to. The pointer what is kept as it is, which suits string literals only.
    auto nonEmpty = [](const char* what, auto& slot) -> Apply {
        return [what, &slot](const std::string& value) -> foundation::Result<void> {
            if (value.empty())
                return bad(what);
            slot = value;
            return {};
        };
    };
    // A backend by name, or one that reads a file as "KIND:FILE".
    auto backend = [](std::string option, std::vector<std::string> plain, std::string kind,
                      std::string fileHint, auto& slot, auto& fileSlot) -> Apply {
        // The names are captured by copy because the parameters end when backend returns, long
        // before the function is called; the slots are captured by reference because they belong
        // to options.
        return [=, &slot, &fileSlot](const std::string& value) -> foundation::Result<void> {
            if (std::find(plain.begin(), plain.end(), value) != plain.end()) {
                slot = value;
            } else if (value.starts_with(kind + ":") && value.size() > kind.size() + 1) {
                // "replay:walk.csv" stores "replay" and "walk.csv". A bare "replay:" fails the
                // size test above and is refused.
                slot = kind;
                fileSlot = value.substr(kind.size() + 1);
            } else {
                // The message names plain[0] and plain[1], so each call of backend must pass at
                // least two plain names.
                return bad(fmt::format("{} takes {}, {}:{} or {}, not \"{}\"", option, plain[0], kind,
                                       fileHint, plain[1], value));
            }
            return {};
        };
    };
    // Each option that takes a value, and what it does with it.
    const std::map<std::string, Apply, std::less<>> takes = {
        {"--home", nonEmpty("--home needs a folder", options.home)},
        {"--view-map", nonEmpty("--view-map needs a file", options.viewMap)},
        {"--push", nonEmpty("--push needs a file", options.push)},
        {"--push-token",
         [&](const std::string& value) -> foundation::Result<void> {
             // all_of is true for an empty text, hence the separate test for empty below. The cast
             // matters because isxdigit is undefined for negative char values.
             bool hex = std::all_of(value.begin(), value.end(),
                                    [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
             if (value.empty() || value.size() % 2 != 0 || value.size() > 512 || !hex)
                 return bad("--push-token takes an even number of hexadecimal digits (at most 512)");
             options.pushToken = value;
             return {};
         }},
        {"--accelerometer", backend("--accelerometer", {"iio", "none"}, "replay", "FILE.csv",
                                    options.accelerometer, options.motionFile)},
        {"--microphone", backend("--microphone", {"sdl", "none"}, "file", "FILE.wav", options.microphone,
                                 options.microphoneFile)},
        {"--network",
         [&](const std::string& value) -> foundation::Result<void> {
             if (value == "on" || value == "off")
                 options.network = value == "on";
             else if (value != "auto")
                 return bad("--network takes auto, on or off, not \"" + value + "\"");
             // Set for "auto" as well, which leaves network at its initial value; this flag is
             // what tells "auto" from no option at all.
             options.networkGiven = true;
             return {};
         }},
        {"--clock",
         [&](const std::string& value) -> foundation::Result<void> {
             auto start = value.starts_with(SimulatedPrefix)
                              ? parseLocalDate(value.substr(SimulatedPrefix.size()))
                              : std::nullopt;
             // A missing prefix and an unreadable date both leave start empty and get the same
             // message.
             if (!start)
                 return bad("--clock takes \"simulated:YYYY-MM-DD HH:MM:SS\" (local time), not \"" + value +
                            "\"");
             options.simulatedStart = *start;
             return {};
         }},
        {"--opener",
         [&](const std::string& value) -> foundation::Result<void> {
             if (value != "xdg" && value != "record" && value != "fail" && value != "follow")
                 return bad("--opener takes xdg, record, fail or follow, not \"" + value + "\"");
             options.opener = value;
             return {};
         }},
        {"--mail",
         [&](const std::string& value) -> foundation::Result<void> {
             // "eml:" is 4 characters long, so a size above 4 means that a folder follows it.
             if (value != "xdg-email" && value != "none" && !(value.starts_with("eml:") && value.size() > 4))
                 return bad("--mail takes xdg-email, eml:DIR or none, not \"" + value + "\"");
             options.mail = value;
             return {};
         }},
        {"--advance",
         [&](const std::string& value) -> foundation::Result<void> {
             auto amount = seconds(value);
             if (!amount)
                 return bad("--advance takes seconds from 0 to a year, not \"" + value + "\"");
             options.advance = *amount;
             return {};
         }},
    };
    std::set<std::string> given;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        std::string argument = arguments[index];
        if (argument == "--help" || argument == "-h") {
            // Parsing goes on after --help, so a bad argument further on still ends in an error
            // and not in the help text.
            options.help = true;
            continue;
        }
        if (!argument.starts_with("-")) {
            if (options.url)
                return bad("one URL at a time");
            // A file (a migration document) goes as its file: URL.
            std::error_code error;
            // Text with a scheme is a URL even if a file has that name. The error_code overload
            // makes a path that cannot be examined count as no file instead of throwing. The path
            // is made absolute because the program that receives it may have another working
            // directory. Other text is kept as it is, for Handover::openLine to check.
            if (!foundation::urlScheme(argument) && std::filesystem::is_regular_file(argument, error))
                options.url = ui::web::fileUrl(std::filesystem::absolute(argument).lexically_normal());
            else
                options.url = argument;
            continue;
        }
        std::optional<std::string> value;
        // Only the first "=" divides: "--mail=eml:a=b" gives "--mail" and "eml:a=b". The value is
        // copied out before the argument is cut down to its name.
        if (auto equals = argument.find('='); argument.starts_with("--") && equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument.resize(equals);
        }
        auto take = takes.find(argument);
        if (take == takes.end())
            return bad("unknown option " + argument);
        if (!value) {
            if (index + 1 >= arguments.size())
                return bad(argument + " needs a value");
            // The next argument is taken whatever it looks like, so "--home --help" names a folder
            // "--help". The increment keeps the loop from reading it again as an option.
            value = arguments[++index];
        }
        // By now the name has lost its "=value" part, so "--mail=none --mail none" counts as a
        // repeat.
        if (!given.insert(argument).second)
            return bad(argument + " is given twice");
        if (auto applied = take->second(*value); !applied)
            return applied.error();
    }
    // Each handover given adds 1. A sum of 0 is a plain start, and 2 or more is refused because a
    // start sends a single line.
    int handovers = int(options.url.has_value()) + int(options.push.has_value()) +
                    int(options.pushToken.has_value()) + int(options.advance.has_value());
    if (handovers > 1)
        return bad("a URL, --push, --push-token and --advance go one at a time");
    return options;
}

} // namespace orvelle
