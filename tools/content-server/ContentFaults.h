#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orvelle {

// The faults the content server plays, for archives unless said.
struct ContentFaults {
    bool missing = false;                // archives, images, previews: 404
    std::optional<double> stall;         // each archive's first reply: half, S s of silence, the rest
    bool shortBody = false;              // the full length announced, one byte less sent
    bool noLength = false;               // chunked
    std::optional<std::size_t> dropOnce; // the first archive reply cut after N bytes
    bool ignoreRange = false;            // 200 with the whole body
    bool badArchive = false;             // the right length, damaged data
    bool hostileArchive = false;         // an added member "../outside.txt"
    std::optional<int> status;           // every reply, the catalogue's too
    std::optional<int> jsonStatus;       // the catalogue: HTTP 200 with this "status"

    // "missing", "stall=S", ...; an unknown or malformed fault is an error (nullopt, with
    // the reason in error).
    static std::optional<ContentFaults> parse(const std::vector<std::string>& faults, std::string& error);
};

} // namespace orvelle
