/*
 * Stands in for a browser by sending one GET per launch and reading the answer's Location header.
 * launch() starts the fetch and keeps its task in m_fetches; the completion callback later
 * compares the header with the prefix and calls onReturn or logs.
 */
#include "platform/accounts/FollowingUrlOpener.h"

#include "platform/foundation/Log.h"
#include "platform/net/HttpClient.h"

#include <algorithm>

namespace accounts {

FollowingUrlOpener::FollowingUrlOpener(std::string schemePrefix,
                                       std::function<void(const std::string& url)> onReturn)
    : m_schemePrefix(std::move(schemePrefix)), m_onReturn(std::move(onReturn)) {}

FollowingUrlOpener::~FollowingUrlOpener() = default;

bool FollowingUrlOpener::launch(const std::string& url) {
    net::HttpRequest request = net::HttpRequest::get(url);
    // If the client followed the redirect itself, the Location this class looks for would not
    // reach the callback.
    request.followRedirects = false;
    request.timeout = 30;
    request.maxBodyLength = 1024 * 1024;
    // Finished tasks are cleared at the next launch.
    std::erase_if(m_fetches, [](const net::HttpTask& fetch) { return !fetch.isRunning(); });
    // The fetches are this opener's and end with it, so their outcome never outlives it.
    m_fetches.push_back(net::HttpClient::start(
        std::move(request), {.onComplete = [this](foundation::Result<net::HttpResponse> response) {
            if (!response) {
                foundation::logf("follow: {}", response.error().message());
                return;
            }
            auto location = response->header("Location");
            // The empty prefix is tested apart because starts_with("") is true for any address.
            if (!location || m_schemePrefix.empty() || !location->starts_with(m_schemePrefix)) {
                foundation::logf("follow: the answer ({}) leads to none of the program's addresses",
                                 response->statusCode);
                return;
            }
            if (m_onReturn)
                m_onReturn(*location);
        }}));
    return true;
}

} // namespace accounts
