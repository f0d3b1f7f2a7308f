#pragma once

#include <filesystem>
#include <string>

namespace device {

// A later start's end of the instance socket (see InstanceServer).
struct InstanceClient {
    enum class Outcome {
        NoInstance, // nothing answers at the path (no socket, or one left by a program that ended)
        Accepted,
        Refused, // message says why
    };
    struct Answer {
        Outcome outcome = Outcome::NoInstance;
        std::string message;
    };

    // Whether a running program answers at path.
    static bool isRunning(const std::filesystem::path& path);
    // Sends one line (without its newline) and waits up to timeout seconds for the answer.
    static Answer send(const std::filesystem::path& path, const std::string& line, double timeout = 600);
};

} // namespace device
