#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace advert {

// Query parameters in the order they are appended.
using AdvertParams = std::vector<std::pair<std::string, std::string>>;

// How a request to the advert service is made and what of its reply counts. Safe from any
// thread.
class AdvertRequest {
public:
    // The longest reply body taken.
    static constexpr std::size_t maximumReplyBytes = 1024 * 1024;
    static constexpr double timeoutSeconds = 10;

    // The address escaped once as a whole: bytes that may not stand in an address (a space,
    // quotes, angle brackets, braces, "|", "\", "^", "`", controls and every byte of a
    // non-ASCII character) become %XX; "?", "&", "=", "/", ":", "#" and "%" stay.
    static std::string escapeAddress(std::string_view address);
    // A value from outside for a query: every byte but A–Z, a–z, 0–9, "-", ".", "_" and "~"
    // becomes %XX, so that it cannot change the request it goes into.
    static std::string escapeQueryValue(std::string_view value);
    // The address followed by the parameters: "?" before the first when the address holds no
    // "?" yet, else "&"; keys and values as given. No address gives nothing; no parameters
    // give the address unchanged.
    static std::optional<std::string> appendParams(const std::optional<std::string>& address,
                                                   const AdvertParams& params);

    // The request for an address: POST without a body, JSON asked for in UTF-8, 10 s without
    // progress, replies longer than maximumReplyBytes refused. The address is escaped here.
    static net::HttpRequest make(std::string_view address);
    // The body of a reply that counts: a 2xx status and a body that is not empty.
    static std::optional<std::string> acceptedBody(const foundation::Result<net::HttpResponse>& reply);
    // The JSON list or dictionary the body holds; nothing for anything else.
    static std::optional<foundation::Value> parseReply(std::string_view body);
};

} // namespace advert
