/*
 * Launches the application twice against the real advert service, fed by a local HTTP server, and
 * checks that the popup is loaded on the first launch but shown on the second. Progress is
 * followed by counting the popup's requests at the server, after which the main loop runs on so
 * that the results reach the delegate.
 */
#include "tests/app/launch/LaunchFixture.h"

#include "advert/service/KRAdvertService.h"
#include "advert/views/KRASPopupSimpleView.h"
#include "advert/views/KRASPopupView.h"
#include "app/seams/AdvertServiceAdapter.h"
#include "platform/ui/web/WebView.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TestHttpServer.h"

#include <algorithm>
#include <chrono>
#include <thread>

using testing_support::TestHttpServer;

namespace {

// The launch on the real advert service, played by a local server that offers one popup.
class AdvertLaunchTest : public launch_test::LaunchFixture {
protected:
    AdvertLaunchTest() : LaunchFixture(false) {
        server.route("/json/", [](const TestHttpServer::Request& request) {
            // A query with onlyid=1 gets the short check answer; other queries get the full popup.
            bool check = request.query.find("onlyid=1") != std::string::npos;
            return TestHttpServer::Reply{.body = testing_support::readFileText(testing_support::fixturePath(
                                             check ? "advert/popup-check.json" : "advert/popup.json")),
                                         .contentType = "application/json"};
        });
        // The address is in place before the service is created, so the service cannot start out
        // with another one.
        environment.set("ORVELLE_CONFIG_AdvertServiceBaseURL", server.url(""));
        service = std::make_unique<advert::KRAdvertService>();
        services.advertService = std::make_shared<orvelle::AdvertServiceAdapter>(*service);
    }

    std::shared_ptr<advert::KRASPopupView> shownPopup() const {
        for (const auto& view : window.subviews())
            if (auto popup = std::dynamic_pointer_cast<advert::KRASPopupView>(view))
                return popup;
        return nullptr;
    }
    // The popup's requests so far (the run's other checks ask the same path for other types).
    std::size_t popupRequests() const {
        auto requests = server.requests();
        return std::count_if(requests.begin(), requests.end(), [](const TestHttpServer::Request& request) {
            return request.query.find("ad_type=5") != std::string::npos;
        });
    }
    // Runs the main loop until the launch's popup check has ended (its requests done and its
    // hand-offs run).
    void runUntilTheCheckEnded(std::size_t requests) {
        // After 30 seconds the wait simply ends without failing; the checks that follow in the
        // test reveal what is missing.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (popupRequests() < requests && std::chrono::steady_clock::now() < deadline)
            runFor(0.02);
        service->waitUntilAllRequestsFinished();
        runFor(0.1);
    }

    // Declared before the service and so destroyed after it: the server is still there while the
    // service shuts down.
    TestHttpServer server;
    std::unique_ptr<advert::KRAdvertService> service;
};

TEST_F(AdvertLaunchTest, TheSecondLaunchShowsTheServicesPopup) {
    auto first = launch();
    runUntilTheCheckEnded(2);
    ASSERT_EQ(popupRequests(), 2u); // the check and the load
    EXPECT_EQ(shownPopup(), nullptr) << "a first run shows no popup";
    ASSERT_TRUE(service->lastPopup());
    EXPECT_FALSE(service->lastPopup()->isPresented());
    // The first delegate goes before the second launch, but home and user defaults belong to the
    // fixture and stay, which makes the next launch a second run.
    first.reset();

    auto second = launch();
    // The count runs over the whole test: two requests from the first launch and two from this
    // one.
    runUntilTheCheckEnded(4);
    auto popup = shownPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->popup()->popupId(), "12");
    EXPECT_TRUE(service->lastPopup()->isPresented());
    EXPECT_TRUE(popup->advertSimpleView().isLoaded());
    popup->dismiss(false);
    runFor(0.1);
}

} // namespace
