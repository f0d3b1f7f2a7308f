/*
 * Sets up the process so that social code talks to a local fake instead of the real service. The
 * constructor registers the routes, points the build settings at the server through environment
 * variables, installs the recording opener and clears the session and defaults. A test then
 * adjusts the public fields and drives the code. The destructor undoes the shared state and
 * finally searches the captured log lines for secrets.
 */
#include "tests/social/SocialTestServer.h"

#include "core/config/BuildSettings.h"
#include "platform/accounts/AccountStore.h"
#include "platform/accounts/FacebookSession.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/CookieJar.h"
#include "social/facebook/KRFacebook.h"

#include <gtest/gtest.h>

namespace social_testing {

using orvelle::BuildSettings;
using testing_support::TestHttpServer;

namespace {

TestHttpServer::Reply json(int status, std::string body) {
    return {.status = status, .body = std::move(body), .contentType = "application/json"};
}

} // namespace

// The capture is the last member, so the mutex and the list its callback uses exist before it
// starts and outlive it.
SocialTestServer::SocialTestServer()
    : m_capture([this](std::string_view line) {
          std::lock_guard lock(m_logMutex);
          m_logged.emplace_back(line);
      }) {
    // The handlers read the fields through this when a request comes in, so a test may change
    // granted, the statuses or the timeline reply after construction. An empty granted list gives
    // {"data":[]}.
    server.route("/me/permissions", [this](const TestHttpServer::Request&) {
        std::string data;
        for (const std::string& permission : granted)
            data += std::string(data.empty() ? "" : ",") + R"({"permission":")" + permission +
                    R"(","status":"granted"})";
        return json(200, R"({"data":[)" + data + "]}");
    });
    server.route("/me", [this](const TestHttpServer::Request&) {
        return json(meStatus, R"({"id":"42","first_name":"Ada","last_name":"L"})");
    });
    server.route("/feed",
                 [this](const TestHttpServer::Request&) { return json(feedStatus, R"({"id":"42_1"})"); });
    server.route("/facebook/norvane/action.php",
                 [this](const TestHttpServer::Request&) { return json(200, timelineReply); });
    auto config = [this](const char* key, std::string value) {
        environment.set(BuildSettings::environmentVariable(key), std::move(value));
    };
    // This id has to match the "fb123" scheme in loginReturn().
    config(BuildSettings::facebookAppIdKey, "123");
    config(BuildSettings::facebookDialogUrlKey, server.url("/dialog/oauth"));
    config(BuildSettings::facebookGraphUrlKey, server.url(""));
    config(BuildSettings::facebookSiteUrlKey, server.url("/"));
    config(BuildSettings::storeWebUrlKey, "https://store.example.com");
    config(BuildSettings::storeIdKey, "987");
    config(BuildSettings::storeServerUrlKey, server.url(""));
    device::UrlOpener::setShared(opener);
    accounts::FacebookSession::setActiveSession(nullptr);
    foundation::UserDefaults::resetStandardForTesting();
}

SocialTestServer::~SocialTestServer() {
    device::UrlOpener::setShared(nullptr);
    accounts::FacebookSession::setActiveSession(nullptr);
    net::CookieJar::shared().deleteAll();
    foundation::UserDefaults::resetStandardForTesting();
    // Runs after the cleanup above, while the capture is still active, so lines logged by the
    // cleanup are searched as well.
    for (const std::string& line : loggedLines()) {
        for (const std::string& secret : secrets)
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

std::vector<std::string> SocialTestServer::loggedLines() const {
    std::lock_guard lock(m_logMutex);
    return m_logged;
}

std::string SocialTestServer::dialogState() const {
    if (opener->opened().empty())
        return {};
    const std::string& url = opener->opened().back();
    auto start = url.find("&state=");
    // Seven is the length of "&state="; the rest of the URL is taken as the state and decoded, so
    // the state has to be the last parameter.
    return foundation::PercentEncoding::decode(url.substr(start + 7)).value_or("");
}

std::string SocialTestServer::loginReturn() const {
    return std::string("fb123://authorize#access_token=") + token + "&expires_in=3600&state=" + dialogState();
}

std::vector<TestHttpServer::Request> SocialTestServer::requestsFor(const std::string& path) const {
    std::vector<TestHttpServer::Request> found;
    for (auto& request : server.requests()) {
        // The path must match exactly: asking for "/me" does not return requests for
        // "/me/permissions".
        if (request.path == path)
            found.push_back(request);
    }
    return found;
}

void SocialTestServer::signIn(social::KRFacebook& facebook, std::vector<std::string> permissions) {
    ASSERT_TRUE(accounts::AccountStore::shared().saveAccount(
        {accounts::AccountType::Facebook, "ada", token, "", std::move(permissions)}));
    bool done = false;
    facebook.authorizeWithAllowLoginUI(true, [&] { done = true; });
    // An alert ends the wait as well as the completion, so a refused login does not use up the
    // whole limit. This relies on the facade using presenter() and on alerts being empty
    // beforehand.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return done || !alerts.empty(); }, 30));
}

social::AlertPresenter SocialTestServer::presenter() {
    // The callback keeps a pointer to this object, so the fake must outlive whatever holds the
    // presenter.
    return [this](const social::SocialAlert& alert) { alerts.push_back(alert); };
}

} // namespace social_testing
