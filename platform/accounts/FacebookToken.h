#pragma once

#include "platform/accounts/FacebookSessionState.h"

#include <string>
#include <vector>

namespace accounts {

// A session's access token and what comes with it. The token is a credential: never logged.
struct FacebookToken {
    std::string accessToken;
    // Seconds since 1970 after which the token is no longer good; 0 for a token that does not
    // expire.
    double expirationDate = 0;
    std::vector<std::string> permissions;
    FacebookLoginType loginType = FacebookLoginType::None;
    // Seconds since 1970 when the token was last had or extended.
    double refreshDate = 0;

    // Whether the token is past its expiry at `now` (seconds since 1970).
    bool isExpired(double now) const { return expirationDate > 0 && now >= expirationDate; }
};

} // namespace accounts
