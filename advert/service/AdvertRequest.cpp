/*
 * Prepares requests to the advert service and filters their replies. A query value can be escaped
 * first and then appended to an address that make escapes as a whole; that pass keeps % and the
 * delimiters, so earlier escapes are not doubled. For replies, acceptedBody judges the status and
 * body, and parseReply the JSON; both give nothing when they refuse.
 */
#include "advert/service/AdvertRequest.h"

#include "platform/foundation/Json.h"

#include <fmt/format.h>

#include <string>

namespace advert {

namespace {

bool isUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// What may stand in an address as it is: the unreserved bytes, the reserved delimiters and
// "%", which may already start an escape.
bool staysInAddress(unsigned char byte) {
    static constexpr std::string_view kept = "!#$&'()*+,/:;=?@[]%";
    return isUnreserved(byte) || kept.find(static_cast<char>(byte)) != std::string_view::npos;
}

template <typename Keep>
std::string escape(std::string_view text, Keep keep) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char character : text) {
        // Unsigned, so that a byte above 127 is formatted as two hex digits without a sign: é in
        // UTF-8 becomes %C3%A9.
        auto byte = static_cast<unsigned char>(character);
        if (keep(byte))
            escaped += character;
        else
            escaped += fmt::format("%{:02X}", byte);
    }
    return escaped;
}

} // namespace

std::string AdvertRequest::escapeAddress(std::string_view address) {
    return escape(address, staysInAddress);
}

std::string AdvertRequest::escapeQueryValue(std::string_view value) {
    // Delimiters and % are escaped here too: a&b becomes a%26b, and 50% becomes 50%25.
    return escape(value, isUnreserved);
}

// Keys and values go in as they are, so a delimiter inside a value has to be escaped beforehand.
std::optional<std::string> AdvertRequest::appendParams(const std::optional<std::string>& address,
                                                       const AdvertParams& params) {
    if (!address)
        return std::nullopt;
    if (params.empty())
        return address;
    std::string suffix;
    for (const auto& [key, value] : params) {
        const char* separator = "&";
        // An empty suffix marks the first pair: list with a=1 and b=2 gives list?a=1&b=2, while
        // list?x=0 gives list?x=0&a=1&b=2.
        if (suffix.empty() && address->find('?') == std::string::npos)
            separator = "?";
        suffix += fmt::format("{}{}={}", separator, key, value);
    }
    return *address + suffix;
}

net::HttpRequest AdvertRequest::make(std::string_view address) {
    net::HttpRequest request;
    request.method = "POST";
    request.url = escapeAddress(address);
    request.timeout = timeoutSeconds;
    request.maxBodyLength = maximumReplyBytes;
    request.setHeader("Accept", "application/json");
    request.setHeader("Accept-Charset", "utf-8");
    return request;
}

std::optional<std::string> AdvertRequest::acceptedBody(const foundation::Result<net::HttpResponse>& reply) {
    // The failed result is tested first, since the later tests look inside it. A success status
    // with an empty body, such as 204, is refused as well.
    if (!reply || reply->statusCode < 200 || reply->statusCode > 299 || reply->body.empty())
        return std::nullopt;
    return reply->body;
}

std::optional<foundation::Value> AdvertRequest::parseReply(std::string_view body) {
    auto parsed = foundation::Json::parse(body);
    // A lone number or text is refused even if it parses.
    if (!parsed || (!parsed->array() && !parsed->dictionary()))
        return std::nullopt;
    return std::move(*parsed);
}

} // namespace advert
