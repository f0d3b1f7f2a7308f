#pragma once

#include <string_view>

namespace accounts {

// Where a Facebook session stands.
enum class FacebookSessionState {
    Created,            // no token yet
    CreatedTokenLoaded, // a cached, unexpired token waits to be opened
    Open,
    OpenTokenExtended, // open, after more permissions were granted
    ClosedLoginFailed,
    Closed,
};

// How a session opens: through the user's Facebook account on the device when it holds
// one (else as the web login), or through the web login in the browser.
enum class FacebookLoginBehavior { UseSystemAccountIfPresent, WithFallbackToWebView };

// How the session's token was had.
enum class FacebookLoginType { None, SystemAccount, WebView };

// "created", "createdTokenLoaded", "open", "openTokenExtended", "closedLoginFailed", "closed".
std::string_view facebookSessionStateName(FacebookSessionState state);

} // namespace accounts
