/*
 * Decides from a URL's text alone whether a token may be sent with it: mayCarryCredentials
 * isolates scheme and host, and isLoopbackHost settles the plain http case.
 */
#include "platform/accounts/CredentialTransport.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace accounts {

namespace {

bool isLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]")
        return true;
    if (!host.starts_with("127."))
        return false;
    // Four decimal parts, the first 127.
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return dots == 3;
}

} // namespace

bool mayCarryCredentials(std::string_view url) {
    std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos)
        return false;
    std::string scheme = foundation::asciiLowercase(url.substr(0, schemeEnd));
    std::string_view rest = url.substr(schemeEnd + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos)
        authority = authority.substr(authority.rfind('@') + 1);
    std::string_view host = authority;
    if (host.starts_with('[')) {
        // The brackets stay, as isLoopbackHost compares with "[::1]". Without a closing one, npos
        // + 1 wraps to 0 and the empty host is refused.
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty())
        return false;
    if (scheme == "https")
        return true;
    return scheme == "http" && isLoopbackHost(foundation::asciiLowercase(host));
}

} // namespace accounts
