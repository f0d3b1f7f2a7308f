#pragma once

#include <string>

namespace accounts {

// Where the Facebook client goes: the program's application id, the login dialog's address
// and the Graph API's root. The program sets them from its build settings before the first
// session is made.
struct FacebookClientSettings {
    std::string appId;
    std::string dialogUrl;
    std::string graphUrl;

    // "fb<app id>://": the start of every address the login hands back to the program.
    static std::string returnPrefix(const std::string& appId) { return "fb" + appId + "://"; }
    // "fb<app id>://authorize": where the login dialog sends the browser back to.
    std::string redirectUri() const { return returnPrefix(appId) + "authorize"; }
};

} // namespace accounts
