#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace accounts {

// What the login dialog sent back on "fb<app id>://authorize#access_token=…&expires_in=…
// &state=…" (or "…#error=…&state=…"), the values unescaped.
struct FacebookLoginReturn {
    std::string accessToken;
    // Seconds the token is good for; 0 when the dialog gave none.
    double expiresIn = 0;
    std::string state;
    // The dialog's error code ("access_denied"), empty when it gave a token.
    std::string error;

    // The return when url is one for redirectUri (the part after "#", or else after "?");
    // nothing for another address or a value that does not unescape.
    static std::optional<FacebookLoginReturn> parse(std::string_view url, std::string_view redirectUri);
};

} // namespace accounts
