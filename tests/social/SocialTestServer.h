#pragma once

#include "platform/device/RecordingUrlOpener.h"
#include "platform/foundation/Log.h"
#include "social/SocialAlert.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestHttpServer.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace social {
class KRFacebook;
}

namespace social_testing {

// A fake Facebook on 127.0.0.1 for the social components: the Graph API ("me",
// "me/permissions", "feed"), the timeline script, and the login dialog, which the
// recording opener receives instead of a browser; every build setting points at it. Alerts
// are recorded by their keys. The token the dialog hands out is `token`.
class SocialTestServer {
public:
    static constexpr const char* token = "EAAB-secret-token";

    SocialTestServer();
    ~SocialTestServer();

    // The "state" of the last dialog opened, and the dialog's return carrying the token.
    std::string dialogState() const;
    std::string loginReturn() const;
    const std::vector<std::string>& openedDialogs() const { return opener->opened(); }
    // Requests received for a path.
    std::vector<testing_support::TestHttpServer::Request> requestsFor(const std::string& path) const;
    // Signs the facade in through a Facebook account on the device that grants permissions.
    void signIn(social::KRFacebook& facebook, std::vector<std::string> permissions);
    // The presenter that records each alert.
    social::AlertPresenter presenter();

    testing_support::TemporaryHome home;
    testing_support::TestHttpServer server;
    testing_support::ScopedEnvironment environment;
    std::shared_ptr<device::RecordingUrlOpener> opener = std::make_shared<device::RecordingUrlOpener>();
    // What "me/permissions" lists as granted.
    std::vector<std::string> granted{"read_stream", "user_about_me", "user_likes"};
    // Statuses and bodies of "feed", "me" and the timeline script.
    int feedStatus = 200;
    int meStatus = 200;
    std::string timelineReply = R"({"id":"1"})";
    std::vector<social::SocialAlert> alerts;
    // Every line logged meanwhile (from any thread); none may hold the token or another of
    // the secrets.
    std::vector<std::string> loggedLines() const;
    std::vector<std::string> secrets{token};

private:
    mutable std::mutex m_logMutex;
    std::vector<std::string> m_logged;
    foundation::LogCapture m_capture;
};

} // namespace social_testing
