#pragma once

#include "platform/foundation/Value.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace packs {

// One catalogue request to the content server and the keeping of its good replies.
class CatalogueReply {
public:
    // Replies larger than this are refused.
    static constexpr std::size_t maximumSize = 8 * 1024 * 1024;

    // Sends a GET for url (on the calling thread) and, when the server answers 2xx with a
    // JSON dictionary whose "status" is 200, stores that dictionary at file as a property
    // list (JSON nulls, which a property list cannot hold, are dropped and logged). Anything
    // else is logged and leaves file as it was. Returns whether file was replaced.
    static bool fetchAndStore(const std::string& url, double timeout, const std::filesystem::path& file);

    // value without its nulls (in dictionaries and arrays); each dropped one is logged
    // with its place.
    static foundation::Value withoutNulls(const foundation::Value& value, const std::string& place);
};

} // namespace packs
