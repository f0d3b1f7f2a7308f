#pragma once

#include "platform/foundation/Result.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace orvelle {

using ZipMembers = std::vector<std::pair<std::string, std::string>>;

// Writes a ZIP archive of (name, content) members, deflated unless stored is set (minizip).
foundation::Result<void> writeZip(const std::filesystem::path& path, const ZipMembers& members,
                                  bool stored = false);
// Adds members to an existing archive.
foundation::Result<void> appendToZip(const std::filesystem::path& path, const ZipMembers& members);

} // namespace orvelle
