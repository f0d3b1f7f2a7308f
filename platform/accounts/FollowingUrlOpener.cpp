#include "platform/accounts/FollowingUrlOpener.h"

#include "platform/foundation/Log.h"
#include "platform/net/HttpClient.h"

namespace accounts {

FollowingUrlOpener::FollowingUrlOpener(std::string schemePrefix,
                                       std::function<void(const std::string& url)> onReturn)
    : m_schemePrefix(std::move(schemePrefix)), m_onReturn(std::move(onReturn)) {}

bool FollowingUrlOpener::launch(const std::string& url) {
    net::HttpRequest request = net::HttpRequest::get(url);
    request.followRedirects = false;
    request.timeout = 30;
    request.maxBodyLength = 1024 * 1024;
    auto response = net::HttpClient::send(request);
    if (!response) {
        foundation::logf("follow: {}", response.error().message());
        return false;
    }
    auto location = response->header("Location");
    if (!location || m_schemePrefix.empty() || !location->starts_with(m_schemePrefix)) {
        foundation::logf("follow: the answer ({}) leads to none of the program's addresses",
                         response->statusCode);
        return false;
    }
    if (m_onReturn)
        m_onReturn(*location);
    return true;
}

} // namespace accounts
