#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// What a server answered, whatever its status: a 404 or 500 is a response, not an error.
struct HttpResponse {
    int statusCode = 0;
    // The headers of the final response (after redirects), in the order received.
    std::vector<std::pair<std::string, std::string>> headers;
    // The body, inflated when it came compressed. Empty when the body was handed to a
    // data callback instead.
    std::string body;
    // The length the server announced for the body (Content-Length); -1 when it gave none
    // or when the body came compressed (the announced length then counts compressed bytes).
    std::int64_t expectedLength = -1;
    // The URL that answered, after redirects.
    std::string url;

    // The first header of that name (without case), or nullopt.
    std::optional<std::string> header(std::string_view name) const;
    // 206: the body starts at the requested range start rather than at byte 0.
    bool isPartialContent() const { return statusCode == 206; }
};

} // namespace net
