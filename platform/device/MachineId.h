#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace device {

// The machine's identifier as systemd keeps it (32 hexadecimal digits in /etc/machine-id).
// It is a secret of the machine: derive identifiers from it, never send or show it.
class MachineId {
public:
    // The file's first line, or nothing when it cannot be read or holds no identifier.
    static std::optional<std::string> read(const std::filesystem::path& path = "/etc/machine-id");
};

} // namespace device
