#pragma once

#include "platform/device/UrlOpener.h"

#include <functional>
#include <string>

namespace accounts {

// An opener for a web login without a browser: it fetches the address (redirects not
// followed) and, when the answer redirects to an address of the program's own scheme
// ("fb<app id>://…"), hands that address to onReturn, as the desktop would hand it to the
// program. Any other answer opens nothing. The fetch is made before open() returns. Main
// thread.
class FollowingUrlOpener : public device::UrlOpener {
public:
    // schemePrefix: the start of the addresses handed on ("fb123://").
    FollowingUrlOpener(std::string schemePrefix, std::function<void(const std::string& url)> onReturn);

protected:
    bool launch(const std::string& url) override;

private:
    std::string m_schemePrefix;
    std::function<void(const std::string& url)> m_onReturn;
};

} // namespace accounts
