#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace packs {

// Where the catalogue reads from: the content server, the bundle's copies of its files, the
// application's identity, language and screen scale. standard() gives the program's own.
struct CatalogueSources {
    // The content server's base URL (no trailing "/"); empty: offline.
    std::string serverUrl;
    // The folder of the bundle's "products_info.plist" and "packets_info.plist".
    std::filesystem::path bundleFolder;
    std::string bundleIdentifier;
    // The application's language code, asked at every read.
    std::function<std::string()> language;
    // Pixels per point: 2 takes the "@2x" top image.
    double screenScale = 1;
    // Seconds a catalogue request may go without progress.
    double timeout = 60;

    static CatalogueSources standard();
};

} // namespace packs
