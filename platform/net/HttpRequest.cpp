/*
 * Makes plain GET requests and replaces headers by name.
 */
#include "platform/net/HttpRequest.h"

#include <algorithm>
#include <strings.h>

namespace net {

namespace {

bool sameName(std::string_view left, std::string_view right) {
    return left.size() == right.size() && strncasecmp(left.data(), right.data(), left.size()) == 0;
}

} // namespace

HttpRequest HttpRequest::get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

void HttpRequest::setHeader(std::string_view name, std::string value) {
    // Removes every match, then appends, so the header moves to the end: setting "accept" on
    // Accept, Range leaves Range, accept.
    std::erase_if(headers, [&](const auto& header) { return sameName(header.first, name); });
    headers.emplace_back(std::string(name), std::move(value));
}

} // namespace net
