/*
 * Finds a response's header by a linear search in order of arrival.
 */
#include "platform/net/HttpResponse.h"

#include <algorithm>
#include <strings.h>

namespace net {

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    auto found = std::find_if(headers.begin(), headers.end(), [&](const auto& header) {
        return header.first.size() == name.size() &&
               strncasecmp(header.first.data(), name.data(), name.size()) == 0;
    });
    // A header that came with an empty value gives an empty string instead, so callers can tell
    // the two apart.
    if (found == headers.end())
        return std::nullopt;
    return found->second;
}

} // namespace net
