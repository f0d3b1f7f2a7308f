/*
 * Builds the OAuth 1.0a Authorization header for a request. authorizationHeader gathers the oauth_
 * parameters, signatureBaseString merges them with the body's and the URL's and puts them in a
 * fixed order, and signature keys the HMAC with both secrets. The server repeats the same steps,
 * so a difference of one byte in escaping, order or URL makes it refuse the request. The functions
 * keep no state between calls.
 */
#include "platform/accounts/OAuthSigner.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Uuid.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace accounts {

using foundation::PercentEncoding;

namespace {

// Scheme and authority in lower case without the default port, then the path; no query or
// fragment.
std::string baseUrl(std::string_view url) {
    // npos is the largest size_t, so min gives whichever mark comes first, or npos when the URL
    // has neither.
    std::size_t end = std::min(url.find('?'), url.find('#'));
    if (end != std::string_view::npos)
        url = url.substr(0, end);
    std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos)
        return std::string(url);
    std::string scheme = foundation::asciiLowercase(url.substr(0, schemeEnd));
    std::string_view rest = url.substr(schemeEnd + 3);
    std::size_t pathStart = rest.find('/');
    std::string authority = foundation::asciiLowercase(rest.substr(0, pathStart));
    std::string path = pathStart == std::string_view::npos ? "/" : std::string(rest.substr(pathStart));
    const std::string defaultPort = scheme == "https" ? ":443" : scheme == "http" ? ":80" : "";
    if (!defaultPort.empty() && authority.size() > defaultPort.size() && authority.ends_with(defaultPort) &&
        authority.back() != ']')
        authority.resize(authority.size() - defaultPort.size());
    return scheme + "://" + authority + path;
}

} // namespace

OAuthSigner::Parameters OAuthSigner::queryParameters(std::string_view url) {
    Parameters parameters;
    std::size_t start = url.find('?');
    if (start == std::string_view::npos)
        return parameters;
    std::string_view query = url.substr(start + 1);
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        std::string_view pair = query.substr(0, query.find('&'));
        // Takes off the pair and the "&" after it; min covers the last pair, which has no "&" to
        // remove.
        query.remove_prefix(std::min(query.size(), pair.size() + 1));
        // Empty pairs, as in "a=1&&b=2", are skipped.
        if (pair.empty())
            continue;
        std::size_t equals = pair.find('=');
        // A pair without "=" is all name: "flag" gives the name "flag" and an empty value.
        std::string_view name = pair.substr(0, equals);
        std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1);
        auto decodedName = PercentEncoding::decode(name);
        auto decodedValue = PercentEncoding::decode(value);
        parameters.emplace_back(decodedName.value_or(std::string(name)),
                                decodedValue.value_or(std::string(value)));
    }
    return parameters;
}

// Keeps the given order and escapes as the signature does. The body sent must hold the same
// parameters that were passed to authorizationHeader, or the signature will not match.
std::string OAuthSigner::formBody(const Parameters& parameters) {
    std::string body;
    for (const auto& [name, value] : parameters) {
        if (!body.empty())
            body += '&';
        body += PercentEncoding::encodeUnreserved(name) + "=" + PercentEncoding::encodeUnreserved(value);
    }
    return body;
}

std::string OAuthSigner::signatureBaseString(std::string_view method, std::string_view url,
                                             const Parameters& parameters) {
    // The query is unescaped here and escaped again below, so different spellings of one character
    // sign alike: "%7E" and "~" both end as "~".
    Parameters all = queryParameters(url);
    all.insert(all.end(), parameters.begin(), parameters.end());
    std::vector<std::pair<std::string, std::string>> encoded;
    encoded.reserve(all.size());
    for (const auto& [name, value] : all)
        encoded.emplace_back(PercentEncoding::encodeUnreserved(name),
                             PercentEncoding::encodeUnreserved(value));
    // The order is that of the escaped text, so sorting comes after escaping. Repeated names are
    // kept and ordered by value: a=2, b=0, a=1 becomes "a=1&a=2&b=0".
    std::sort(encoded.begin(), encoded.end());
    std::string normalized;
    for (const auto& [name, value] : encoded) {
        if (!normalized.empty())
            normalized += '&';
        normalized += name + "=" + value;
    }
    std::string upperMethod(method);
    std::transform(upperMethod.begin(), upperMethod.end(), upperMethod.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upperMethod + "&" + PercentEncoding::encodeUnreserved(baseUrl(url)) + "&" +
           PercentEncoding::encodeUnreserved(normalized);
}

std::string OAuthSigner::signature(std::string_view baseString, std::string_view consumerSecret,
                                   std::string_view tokenSecret) {
    // The "&" stays when the token secret is empty, as it is before the user has a token.
    std::string key = PercentEncoding::encodeUnreserved(consumerSecret) + "&" +
                      PercentEncoding::encodeUnreserved(tokenSecret);
    // The 20-byte digest becomes 28 Base64 characters.
    auto digest = foundation::Digest::hmacSha1(key, baseString);
    return foundation::Digest::base64Encode(digest);
}

std::string OAuthSigner::authorizationHeader(std::string_view method, std::string_view url,
                                             const Parameters& bodyParameters,
                                             const OAuthCredentials& credentials, std::string_view nonce,
                                             std::string_view timestamp) {
    Parameters oauth{{"oauth_consumer_key", credentials.consumerKey},
                     {"oauth_nonce", std::string(nonce)},
                     {"oauth_signature_method", "HMAC-SHA1"},
                     {"oauth_timestamp", std::string(timestamp)}};
    // A request made without a user's token leaves the parameter out instead of signing an empty
    // one.
    if (!credentials.token.empty())
        oauth.emplace_back("oauth_token", credentials.token);
    // Works on a copy because the body's parameters are signed but do not belong in the header.
    Parameters signedParameters = oauth;
    signedParameters.insert(signedParameters.end(), bodyParameters.begin(), bodyParameters.end());
    std::string base = signatureBaseString(method, url, signedParameters);
    // Added after the base string is built, since the signature cannot cover itself.
    oauth.emplace_back("oauth_signature",
                       signature(base, credentials.consumerSecret, credentials.tokenSecret));
    std::string header = "OAuth ";
    for (std::size_t i = 0; i < oauth.size(); ++i) {
        if (i > 0)
            header += ", ";
        // Escaping matters for the signature, whose Base64 "+", "/" and "=" become "%2B", "%2F"
        // and "%3D".
        header += oauth[i].first + "=\"" + PercentEncoding::encodeUnreserved(oauth[i].second) + "\"";
    }
    return header;
}

std::string OAuthSigner::authorizationHeader(std::string_view method, std::string_view url,
                                             const Parameters& bodyParameters,
                                             const OAuthCredentials& credentials) {
    // The UUID's 16 bytes give 32 hex digits, which need no escaping.
    auto nonce = foundation::Digest::hexLower(foundation::Uuid::random().bytes());
    auto seconds =
        static_cast<long long>(std::floor(foundation::Clock::unixTime(foundation::Clock::shared().now())));
    return authorizationHeader(method, url, bodyParameters, credentials, nonce, std::to_string(seconds));
}

} // namespace accounts
