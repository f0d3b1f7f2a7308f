#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <filesystem>
#include <string>
#include <utility>

namespace orvelle {

// The content server's tree: both catalogue replies as JSON ("catalogue/products_info.json",
// "catalogue/packets_info.json", their links starting with the placeholder baseUrlMark that
// the server replaces with its own address), four sound packs and the seven bonus packs as
// deflated ZIP archives of Ogg Vorbis tracks ("archives/"), pack pictures with their "@2x"
// forms and the top image ("images/"), and 8-second previews "trimmed_<track>" under the
// previews folder.
class ContentTree {
public:
    static constexpr const char* baseUrlMark = "{{base}}";
    static constexpr const char* bundleIdentifier = "org.orvelle.alarm";
    static constexpr int defaultPort = 8765;
    static constexpr const char* defaultBaseUrl = "http://127.0.0.1:8765";

    static foundation::Result<void> write(const std::filesystem::path& root);
    // The bundle's copies of both replies ("products_info.plist", "packets_info.plist",
    // linking to defaultBaseUrl) and its "image-local" pack pictures ("images/pack-<name>").
    static foundation::Result<void> writeBundleCopies(const std::filesystem::path& bundle);
    // A deflated archive of about megabytes MiB ("archives/extra.zip": one track and filler)
    // and that track's preview.
    static foundation::Result<void> writeExtraPack(const std::filesystem::path& root, int megabytes);
    // The extra pack's entries for the products reply and the pack details reply (links
    // starting with baseUrlMark).
    static std::pair<foundation::Dictionary, foundation::Dictionary> extraPackEntries(int megabytes);
};

} // namespace orvelle
