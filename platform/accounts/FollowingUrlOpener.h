#pragma once

#include "platform/device/UrlOpener.h"
#include "platform/net/HttpTask.h"

#include <functional>
#include <string>
#include <vector>

namespace accounts {

// An opener for a web login without a browser: it fetches the address (redirects not
// followed) and, when the answer redirects to an address of the program's own scheme
// ("fb<app id>://…"), hands that address to onReturn, as the desktop would hand it to the
// program. Any other answer, or no answer, opens nothing and is only logged. The fetch runs
// off the main thread: open() answers once it has started, and onReturn runs on the main
// run loop later, never inside open(). Destroying the opener drops the fetches under way.
// Main thread.
class FollowingUrlOpener : public device::UrlOpener {
public:
    // schemePrefix: the start of the addresses handed on ("fb123://").
    FollowingUrlOpener(std::string schemePrefix, std::function<void(const std::string& url)> onReturn);
    ~FollowingUrlOpener() override;

protected:
    bool launch(const std::string& url) override;

private:
    std::string m_schemePrefix;
    std::function<void(const std::string& url)> m_onReturn;
    std::vector<net::HttpTask> m_fetches;
};

} // namespace accounts
