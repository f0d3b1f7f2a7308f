#pragma once

#include "advert/service/KRAdvertService.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/packs/MainLoopWait.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestHttpServer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace advert_testing {

using testing_support::TestHttpServer;

// A JSON reply.
inline TestHttpServer::Reply json(std::string body, int status = 200) {
    return TestHttpServer::Reply{
        .status = status, .body = std::move(body), .contentType = "application/json"};
}

// A reply read from tests/fixtures/advert.
inline TestHttpServer::Reply fixture(const std::string& name) {
    return json(testing_support::readFileText(testing_support::fixturePath("advert/" + name)));
}

// The first record of a reply in tests/fixtures/advert.
inline foundation::Dictionary fixtureRecord(const std::string& name) {
    auto parsed = foundation::Json::parse(
        testing_support::readFileText(testing_support::fixturePath("advert/" + name)));
    return *parsed->array()->front().dictionary();
}

// The advert service played on 127.0.0.1 in a fresh home: the service's base address points
// at it and the device's hardware address is the loopback interface's. Check requests (their
// query holds "onlyid=1") and load requests are answered by handlers the test sets; a
// handler left unset answers an empty list. Make the service after setting the handlers.
class FakeAdvertServer {
public:
    using Handler = std::function<TestHttpServer::Reply(const TestHttpServer::Request&)>;

    FakeAdvertServer() {
        foundation::UserDefaults::resetStandardForTesting();
        m_environment.set("ORVELLE_CONFIG_AdvertServiceBaseURL", server.url(""));
        m_environment.set("ORVELLE_CONFIG_NetworkInterface", std::string("lo"));
        server.route("/json/", [this](const TestHttpServer::Request& request) {
            Handler handler;
            {
                std::lock_guard lock(m_mutex);
                handler = request.query.find("onlyid=1") != std::string::npos ? m_check : m_load;
            }
            return handler ? handler(request) : json("[]");
        });
    }
    ~FakeAdvertServer() { foundation::UserDefaults::resetStandardForTesting(); }

    void onCheck(Handler handler) {
        std::lock_guard lock(m_mutex);
        m_check = std::move(handler);
    }
    void onLoad(Handler handler) {
        std::lock_guard lock(m_mutex);
        m_load = std::move(handler);
    }
    // Requests to the service so far: the checks and the loads.
    std::vector<TestHttpServer::Request> checks() const { return matching(true); }
    std::vector<TestHttpServer::Request> loads() const { return matching(false); }

    testing_support::TemporaryHome home;
    TestHttpServer server;

private:
    std::vector<TestHttpServer::Request> matching(bool checks) const {
        std::vector<TestHttpServer::Request> found;
        for (auto& request : server.requests())
            if (request.path == "/json/" && (request.query.find("onlyid=1") != std::string::npos) == checks)
                found.push_back(request);
        return found;
    }

    testing_support::ScopedEnvironment m_environment;
    mutable std::mutex m_mutex;
    Handler m_check;
    Handler m_load;
};

// Runs the main loop until condition holds, polling (also for conditions no task
// announces, such as requests reaching the server).
using packs_testing::runMainLoopUntil;

} // namespace advert_testing
