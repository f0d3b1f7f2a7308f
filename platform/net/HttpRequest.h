#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// One HTTP request, plain data. Only http and https URLs are fetched (redirects included);
// TLS certificates and host names are always verified.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    // Sent in this order; a header given here replaces the one the client would add itself
    // (User-Agent, Accept-Encoding, Content-Type ...).
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Seconds without progress after which the request fails: to connect, and then without
    // a byte going or coming. A slow transfer that keeps moving never times out.
    double timeout = 60;
    // Asks for the body from this byte on ("Range: bytes=N-"). The response says what the
    // server did: 206 with the rest, or 200 with the whole body.
    std::optional<std::uint64_t> rangeStart;
    // Asks for a compressed body (gzip, deflate) and inflates it. A range request never does,
    // since its offsets count the bytes as stored.
    bool acceptCompressed = true;
    // Sends and keeps cookies through the process's CookieJar; off, the request neither
    // sends any nor keeps what the server sets.
    bool useCookies = true;
    // Follows redirects (to http and https only); off, a redirect is the response, its
    // "Location" header for the caller to read.
    bool followRedirects = true;
    // The longest body taken: a longer one ends the request with an Error instead.
    std::optional<std::uint64_t> maxBodyLength;

    static HttpRequest get(std::string url);
    // Sets a header, replacing any of the same name (names compare without case).
    void setHeader(std::string_view name, std::string value);
};

} // namespace net
