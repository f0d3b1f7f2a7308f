#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace device {

// A persistent named pasteboard that programs of the same user share: a folder
// $XDG_RUNTIME_DIR/orvelle/pasteboards/<name> (mode 0700) holding one file per data type
// (mode 0600). Names and types are plain file names. Without XDG_RUNTIME_DIR there are no
// pasteboards. Main thread.
class NamedPasteboard {
public:
    // The most data of one type read back.
    static constexpr std::size_t maximumDataSize = 16 * 1024 * 1024;

    // The pasteboard of that name when it exists; never creates it.
    static std::optional<NamedPasteboard> find(std::string_view name);
    // The pasteboard of that name, made when missing.
    static foundation::Result<NamedPasteboard> create(std::string_view name);

    // The data of type; nothing when the pasteboard has none (or more than maximumDataSize).
    std::optional<foundation::Data> data(std::string_view type) const;
    // Replaces the data of type.
    foundation::Result<void> setData(std::string_view type, const foundation::Data& data);

    const std::filesystem::path& folder() const { return m_folder; }

private:
    explicit NamedPasteboard(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    static std::optional<std::filesystem::path> folderOf(std::string_view name);

    std::filesystem::path m_folder;
};

} // namespace device
