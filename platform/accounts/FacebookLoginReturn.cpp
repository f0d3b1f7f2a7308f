/*
 * Turns the URL that ends a browser login into a token or an error code. It first matches the
 * address, then picks the fragment or query, then reads its name=value pairs, where a later
 * duplicate replaces an earlier one and unknown names are passed over.
 */
#include "platform/accounts/FacebookLoginReturn.h"

#include "platform/foundation/PercentEncoding.h"

#include <charconv>

namespace accounts {

std::optional<FacebookLoginReturn> FacebookLoginReturn::parse(std::string_view url,
                                                              std::string_view redirectUri) {
    if (redirectUri.empty() || !url.starts_with(redirectUri))
        return std::nullopt;
    std::string_view rest = url.substr(redirectUri.size());
    if (rest.empty() || (rest.front() != '#' && rest.front() != '?' && rest.front() != '/'))
        return std::nullopt;
    if (rest.front() == '/')
        rest.remove_prefix(1);
    std::size_t start = rest.find('#');
    if (start == std::string_view::npos)
        start = rest.find('?');
    if (start == std::string_view::npos)
        return std::nullopt;
    rest.remove_prefix(start + 1);

    FacebookLoginReturn parsed;
    bool sawExpiry = false;
    std::string expiry;
    while (!rest.empty()) {
        std::string_view pair = rest.substr(0, rest.find('&'));
        // The last pair has no "&" after it, so the extra 1 is capped; remove_prefix past the end
        // is undefined.
        rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
        std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        auto value = foundation::PercentEncoding::decode(pair.substr(equals + 1));
        if (!value)
            return std::nullopt;
        std::string_view name = pair.substr(0, equals);
        if (name == "access_token")
            parsed.accessToken = std::move(*value);
        else if (name == "state")
            parsed.state = std::move(*value);
        else if (name == "error")
            parsed.error = std::move(*value);
        else if (name == "expires_in") {
            expiry = std::move(*value);
            sawExpiry = true;
        }
    }
    if (sawExpiry) {
        long long seconds = 0;
        auto [end, failure] = std::from_chars(expiry.data(), expiry.data() + expiry.size(), seconds);
        // The whole text must be a positive number: "3600" gives 3600, while "3600s" or "-5"
        // leaves 0.
        if (failure == std::errc() && end == expiry.data() + expiry.size() && seconds > 0)
            parsed.expiresIn = static_cast<double>(seconds);
    }
    // After this, an empty error means there is a token.
    if (parsed.error.empty() && parsed.accessToken.empty())
        parsed.error = "no_token";
    return parsed;
}

} // namespace accounts
