/*
 * Takes the trimmed first line of a file, treating an unreadable file and a blank line alike as no
 * identifier.
 */
#include "platform/device/MachineId.h"

#include "platform/foundation/File.h"
#include "platform/foundation/Text.h"

namespace device {

std::optional<std::string> MachineId::read(const std::filesystem::path& path) {
    auto bytes = foundation::File::read(path, 4096);
    if (!bytes)
        return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Without a newline, find answers npos and the whole text is kept.
    text = foundation::trimWhitespace(text.substr(0, text.find('\n')));
    if (text.empty())
        return std::nullopt;
    return std::string(text);
}

} // namespace device
