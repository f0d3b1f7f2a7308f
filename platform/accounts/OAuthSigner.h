#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace accounts {

// Keys and secrets of an OAuth 1.0a request: the program's (consumer) and the user's
// (token). Never logged.
struct OAuthCredentials {
    std::string consumerKey;
    std::string consumerSecret;
    std::string token;
    std::string tokenSecret;
};

// Signs requests the way OAuth 1.0a (RFC 5849) asks, with HMAC-SHA1. Parameters are given
// as plain text (not yet escaped). Safe from any thread.
class OAuthSigner {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    // The signature base string: the method, the base URL (scheme and host in lower case,
    // the default port left out, no query) and every parameter (the URL's query, the form
    // body's and the oauth_ ones, escaped, sorted by name then value, joined), each part
    // escaped and joined by "&".
    static std::string signatureBaseString(std::string_view method, std::string_view url,
                                           const Parameters& parameters);
    // The Base64 HMAC-SHA1 of the base string under "consumer secret&token secret".
    static std::string signature(std::string_view baseString, std::string_view consumerSecret,
                                 std::string_view tokenSecret);
    // The "Authorization" header's value for a request with these body parameters: "OAuth "
    // and the oauth_ parameters with the signature, each name="escaped value".
    static std::string authorizationHeader(std::string_view method, std::string_view url,
                                           const Parameters& bodyParameters,
                                           const OAuthCredentials& credentials, std::string_view nonce,
                                           std::string_view timestamp);
    // The same with a fresh random nonce and the clock's time.
    static std::string authorizationHeader(std::string_view method, std::string_view url,
                                           const Parameters& bodyParameters,
                                           const OAuthCredentials& credentials);

    // The query's parameters of a URL, unescaped ("+" stays "+"); a pair that does not
    // unescape is kept as written.
    static Parameters queryParameters(std::string_view url);
    // "name=value&..." with both escaped (the unreserved characters stay).
    static std::string formBody(const Parameters& parameters);
};

} // namespace accounts
