#pragma once

#include "platform/foundation/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvelle {

// The command line of the program `orvelle` (see usage()). Each option left out keeps what
// the environment chooses.
struct ProgramOptions {
    std::optional<std::filesystem::path> home;
    std::optional<std::string> accelerometer; // "iio", "none", or the replay file's name
    std::optional<std::filesystem::path> motionFile;
    std::optional<std::string> microphone; // "sdl", "none" or "file"
    std::optional<std::filesystem::path> microphoneFile;
    std::optional<bool> network;          // on or off; auto leaves it to the routes
    bool networkGiven = false;            // --network was given (auto included)
    std::optional<double> simulatedStart; // absolute time the simulated clock starts at
    std::optional<std::filesystem::path> viewMap;
    // The URL opener: "xdg" (the desktop's), "record" (each URL as a line "opened URL" on
    // standard output, opening nothing), "fail" (opens nothing, answers no) or "follow" (fetches
    // the address and hands a redirect to the program's Facebook login return back to the
    // program, as the desktop would: a web login without a browser).
    std::optional<std::string> opener;
    // Where composed mail goes: "xdg-email", "eml:DIR" or "none" (mail::MailComposer::named).
    std::optional<std::string> mail;
    // What is handed to a running program (a URL also opens at a first start); a file given
    // instead goes as its file: URL.
    std::optional<std::string> url;
    // A push message (a JSON object in a file): handed to the running program, or, when none
    // runs, the message the program starts with.
    std::optional<std::filesystem::path> push;
    // A push token in hexadecimal (an even number of digits, at most 512), handed to the
    // running program as its registration for push messages.
    std::optional<std::string> pushToken;
    std::optional<double> advance;
    bool help = false;

    // arguments without the program's name; an error says what is wrong with them.
    static foundation::Result<ProgramOptions> parse(const std::vector<std::string>& arguments);
    static std::string usage();
};

} // namespace orvelle
