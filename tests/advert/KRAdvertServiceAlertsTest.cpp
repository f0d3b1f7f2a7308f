/*
 * Runs the service's alert and popup checks against a fake HTTP server. A check asks which advert
 * is current, a load fetches it unless its id equals the stored one as text, and the record is
 * then stored and offered through a callback on the main loop. Tests set the replies first, start
 * a check, wait for the requests and then run the main loop, because the callbacks are queued
 * there. A second service built on the same files shows what was stored. The last tests cover
 * views that are held back during a quiet period and shown in order afterwards.
 */
#include "FakeAdvertServer.h"

#include "advert/records/AdvertArchiveClasses.h"
#include "advert/service/KRAdvertService.h"
#include "advert/service/KRAdvertServiceUtils.h"
#include "advert/service/PresentableView.h"
#include "advert/views/KRASPopupView.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/ui/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

using namespace advert;
using advert_testing::FakeAdvertServer;
using advert_testing::fixture;
using advert_testing::fixtureRecord;
using advert_testing::json;
using advert_testing::runMainLoopUntil;
using testing::HasSubstr;
using testing::Not;
using testing_support::TestHttpServer;

namespace {

// Alert checks report back even when there is nothing to offer, in which case the callback gets
// null. The helper below depends on this to know when a check is over.
class KRAdvertServiceAlerts : public testing::Test {
protected:
    // Installs the alert callback, runs one alert check and gives what the callback got.
    std::shared_ptr<KRASAlert> checkAlerts(KRAdvertService& service) {
        bool called = false;
        std::shared_ptr<KRASAlert> offered;
        service.setOnLoadedAlertBlock([&](std::shared_ptr<KRASAlert> alert) {
            EXPECT_FALSE(called) << "the alert callback runs once a check";
            EXPECT_TRUE(foundation::RunLoop::isMainThread());
            called = true;
            offered = std::move(alert);
        });
        service.checkAlerts();
        EXPECT_TRUE(runMainLoopUntil([&] { return called; }));
        // The callback holds references to the locals above, so the remaining requests and queued
        // work are finished before they go out of scope. A second call during this time would
        // still be caught by the expectation in the callback.
        service.waitUntilAllRequestsFinished();
        foundation::RunLoop::main().runPending();
        return offered;
    }

    FakeAdvertServer fake;
};

TEST_F(KRAdvertServiceAlerts, ANewIdIsLoadedStoredAndOffered) {
    fake.onCheck([](const TestHttpServer::Request&) { return fixture("alert-check.json"); });
    fake.onLoad([](const TestHttpServer::Request&) { return fixture("alert.json"); });
    KRAdvertService service;
    auto offered = checkAlerts(service);
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->alertId(), "7");
    EXPECT_EQ(offered->title(), "New sounds");
    EXPECT_EQ(offered->cancelButton(), "Later");
    EXPECT_EQ(offered->okButton(), "Show me");
    // The link in a reply can be relative: "/go?x=1" is put after the base address.
    EXPECT_EQ(offered->okURL(), KRAdvertService::baseUrl() + "/go?x=1");
    EXPECT_EQ(offered->numberOfRuns(), 1);
    EXPECT_FALSE(offered->isPresented());

    auto loads = fake.loads();
    ASSERT_EQ(loads.size(), 1u);
    const std::string adUrl = service.adUrl();
    // The load uses the query of the plain ad address, escaped the way the request escapes it. The
    // server reports a query without its question mark, so one is put in front for the comparison.
    EXPECT_EQ("?" + loads[0].query, AdvertRequest::escapeAddress(adUrl.substr(adUrl.find('?'))));
    EXPECT_THAT(loads[0].query, Not(HasSubstr("onlyid")));
    // Only the check asks for the bare id; the load above must not carry this parameter, or it
    // would not ask for the full record.
    EXPECT_THAT(fake.checks()[0].query, HasSubstr("&onlyid=1"));

    // A new service has nothing in memory, so what it returns was read from the store.
    KRAdvertService reread;
    ASSERT_TRUE(reread.lastAlert());
    EXPECT_EQ(reread.lastAlert()->encode(), offered->encode());
    // No user id was set in this test, so it came with a reply and was stored along with the
    // alert.
    EXPECT_EQ(reread.userInfo().userId(), "42");
}

TEST_F(KRAdvertServiceAlerts, TheStoredIdAsTextLoadsNothingAndAsANumberLoadsAgain) {
    fake.onLoad([](const TestHttpServer::Request&) { return fixture("alert.json"); });
    KRAdvertService service;
    // Handing the record over directly stores it without a request, so the load count below starts
    // at 0.
    service.checkOnAlertInfo(fixtureRecord("alert.json"), true);
    ASSERT_TRUE(service.lastAlert());
    const auto startDate = service.lastAlert()->startDate();

    struct Case {
        std::string checkReply;
        std::size_t loads;
        bool offered;
    };
    // The load counts are totals over the whole test, since the server keeps its earlier requests:
    // the second case adds the only load, and the last two stay at 1.
    const Case cases[] = {
        {"[{\"id_ad\": \"7\"}]", 0, false}, // same id as text: nothing, though unpresented
        {"[{\"id_ad\": 7}]", 1, true},      // same id as a number: loaded again and offered
        {"[{\"id_user\": 5}]", 1, false},   // no id
        {"[]", 1, false},                   // no dictionary
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.checkReply);
        fake.onCheck([&](const TestHttpServer::Request&) { return json(entry.checkReply); });
        auto offered = checkAlerts(service);
        EXPECT_EQ(fake.loads().size(), entry.loads);
        EXPECT_EQ(offered != nullptr, entry.offered);
        ASSERT_TRUE(service.lastAlert());
        // The reload with the number 7 updates the stored alert instead of replacing it. A new
        // start date would make the user's waiting days begin again.
        EXPECT_EQ(service.lastAlert()->startDate(), startDate);
    }
}

TEST_F(KRAdvertServiceAlerts, FailuresOfferNothingAndKeepTheStoredAlert) {
    struct Case {
        std::string name;
        TestHttpServer::Reply check;
        TestHttpServer::Reply load;
    };
    // A reply counts only as a list with a dictionary in it. So the bare dictionary in the check
    // and the list within a list in the load are both treated as no answer, although they are
    // valid JSON.
    const Case cases[] = {
        {"check fails", json("[]", 500), fixture("alert.json")},
        {"check is a bare dictionary", json("{\"id_ad\": \"8\"}"), fixture("alert.json")},
        {"load fails", json("[{\"id_ad\": \"8\"}]"), json("oops", 503)},
        {"load is no dictionary", json("[{\"id_ad\": \"8\"}]"), json("[[]]")},
        {"load has no id", json("[{\"id_ad\": \"8\"}]"), json("[{\"title\": \"x\"}]")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Each case needs an empty store, and it has to be emptied before the service is made.
        // Otherwise an alert left by an earlier case could hide a wrong result.
        foundation::UserDefaults::resetStandardForTesting();
        std::filesystem::remove(KRAdvertService::alertsDataPath());
        fake.onCheck([&](const TestHttpServer::Request&) { return entry.check; });
        fake.onLoad([&](const TestHttpServer::Request&) { return entry.load; });
        KRAdvertService service;
        // The callback still runs after a failure and gets null; without that call the helper's
        // wait would not succeed.
        EXPECT_EQ(checkAlerts(service), nullptr);
        EXPECT_EQ(service.lastAlert(), nullptr);
    }
}

TEST_F(KRAdvertServiceAlerts, WithoutABaseAddressNothingIsAsked) {
    testing_support::ScopedEnvironment off;
    off.set("ORVELLE_CONFIG_AdvertServiceBaseURL", std::string());
    KRAdvertService service;
    // Even with no request to wait for, the alert callback runs and gets null.
    EXPECT_EQ(checkAlerts(service), nullptr);
    service.checkPopups();
    service.waitUntilAllRequestsFinished();
    EXPECT_TRUE(fake.server.requests().empty());
}

TEST_F(KRAdvertServiceAlerts, ALinkGoesAfterTheBaseAddressOnlyFromTheCheck) {
    KRAdvertService service;
    const foundation::Dictionary reply{{"id_ad", "1"}, {"yesbuttonlink", "/go?x=1"}};
    // With true the link is put after the base address; with false, further down, the same link is
    // stored as it came.
    service.checkOnAlertInfo(reply, true);
    EXPECT_EQ(service.lastAlert()->okURL(), KRAdvertService::baseUrl() + "/go?x=1");
    service.checkOnAlertInfo(foundation::Dictionary{{"id_ad", "2"}, {"yesbuttonlink", "/go?x=1"}}, false);
    EXPECT_EQ(service.lastAlert()->okURL(), "/go?x=1");
    // A link that is no text leaves the field absent, rather than storing the base address on its
    // own.
    service.checkOnAlertInfo(foundation::Dictionary{{"id_ad", "3"}, {"yesbuttonlink", 5}}, true);
    EXPECT_EQ(service.lastAlert()->okURL(), std::nullopt);
}

TEST_F(KRAdvertServiceAlerts, AnAlertNotYetPresentableIsKeptButNotOffered) {
    fake.onCheck([](const TestHttpServer::Request&) { return json("[{\"id_ad\": \"9\"}]"); });
    // The texts in the reply are read as numbers, so "2" gives 2 days. The list given for the runs
    // cannot be read and becomes 0, which is no limit. Only the days hold this alert back: 2 *
    // 86400 = 172800 seconds have not passed since its start date.
    fake.onLoad([](const TestHttpServer::Request&) {
        return json("[{\"id_ad\": \"9\", \"min_days_of_use\": \"2\", \"min_runs\": [1]}]");
    });
    KRAdvertService service;
    EXPECT_EQ(checkAlerts(service), nullptr);
    // Being stored and being offered are separate steps; a later check can only offer the alert if
    // it was kept now.
    ASSERT_TRUE(service.lastAlert());
    EXPECT_EQ(service.lastAlert()->minDayOfUse(), 2);
    EXPECT_EQ(service.lastAlert()->minNumberOfRuns(), 0);
}

// Unlike alerts, a popup check with nothing to offer calls nothing. Tests therefore count the
// offered popups after the requests have ended, instead of waiting for a call.
class KRAdvertServicePopups : public testing::Test {
protected:
    // The popups the callback got, in order.
    std::vector<std::shared_ptr<KRASPopup>> offered;
    // The callback writes into the fixture, which outlives the services because those are locals
    // of the test bodies.
    void installCallback(KRAdvertService& service) {
        service.setOnLoadedPopupBlock(
            [this](std::shared_ptr<KRASPopup> popup) { offered.push_back(std::move(popup)); });
    }
    void runCheck(KRAdvertService& service) {
        service.checkPopups();
        // The order matters: the requests queue their callbacks on the main loop, so running it
        // before they end would miss them.
        service.waitUntilAllRequestsFinished();
        foundation::RunLoop::main().runPending();
    }

    FakeAdvertServer fake;
};

TEST_F(KRAdvertServicePopups, ANewPopupIsLoadedWithItsOfferAndOffered) {
    fake.onCheck([](const TestHttpServer::Request&) { return fixture("popup-check.json"); });
    fake.onLoad([](const TestHttpServer::Request&) { return fixture("popup.json"); });
    KRAdvertService service;
    installCallback(service);
    runCheck(service);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0]->popupId(), "12");
    EXPECT_THAT(*offered[0]->text(), HasSubstr("Sleep better"));
    auto offers = service.activeOffers();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]->bundleId(), "org.example.sounds");
    EXPECT_EQ(offers[0]->rewardId(), "reward.sounds");

    auto checks = fake.checks();
    auto loads = fake.loads();
    ASSERT_EQ(checks.size(), 1u);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_THAT(loads[0].query, HasSubstr("&ad_type=5&currentTime="));
    EXPECT_TRUE(std::regex_search(
        loads[0].query, std::regex("currentTime=\\d{4}-\\d\\d-\\d\\d%20\\d\\d:\\d\\d:\\d\\d%20\\+0000$")))
        << loads[0].query;
    // The check's query begins with the complete load query, time included. Both requests thus
    // carry the same time, even if the load leaves a second later.
    EXPECT_EQ(checks[0].query.substr(0, loads[0].query.size()), loads[0].query);

    // The check gives the id as a number, which never equals the stored text: the popup is
    // loaded again, the stored record kept (its start date too) and offered again while it
    // is not presented.
    const auto startDate = service.lastPopup()->startDate();
    runCheck(service);
    EXPECT_EQ(fake.loads().size(), 2u);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1]->startDate(), startDate);
    // The second load brought the same bundle again, which must not add a second offer.
    EXPECT_EQ(service.activeOffers().size(), 1u);

    // The same id as text: nothing loaded, nothing offered.
    fake.onCheck([](const TestHttpServer::Request&) { return json("[{\"id_ad\": \"12\"}]"); });
    runCheck(service);
    EXPECT_EQ(fake.loads().size(), 2u);
    EXPECT_EQ(offered.size(), 2u);
}

TEST_F(KRAdvertServicePopups, AnOfferIsKeptOncePerBundleAndOnlyWithAReward) {
    KRAdvertService service;
    struct Case {
        foundation::Dictionary reply;
        std::size_t offers;
    };
    const Case cases[] = {
        {{{"id_ad", 1}, {"bundle_id", "org.a"}, {"internal_prod_id", "r1"}}, 1},
        {{{"id_ad", 2}, {"bundle_id", "org.a"}, {"internal_prod_id", "r2"}}, 1},
        {{{"id_ad", 3}, {"bundle_id", "org.b"}, {"internal_prod_id", ""}}, 1},
        {{{"id_ad", 4}, {"bundle_id", "org.c"}, {"internal_prod_id", 5}}, 1},
        {{{"id_ad", 5}, {"bundle_id", ""}, {"internal_prod_id", "r5"}}, 1},
        {{{"id_ad", 6}, {"bundle_id", "org.d"}, {"internal_prod_id", "r6"}}, 2},
    };
    for (const Case& entry : cases)
        service.checkOnPopupInfo(entry.reply);
    // The first and the last reply account for the two offers: "org.a" with "r1" and "org.d" with
    // "r6". The second reply repeats a bundle already held, and the fourth has a number where the
    // reward text belongs.
    EXPECT_EQ(service.activeOffers().size(), 2u);
    KRAdvertService reread;
    auto offers = reread.activeOffers();
    ASSERT_EQ(offers.size(), 2u);
    // The first reward for a bundle wins; "r2" came later and did not replace it.
    EXPECT_EQ(offers[0]->rewardId(), "r1");
    EXPECT_EQ(offers[1]->bundleId(), "org.d");
    // The last popup follows each reply, whether or not its offer was taken.
    EXPECT_EQ(reread.lastPopup()->popupId(), "6");
}

TEST_F(KRAdvertServicePopups, AReplyWithoutAnIdMakesANewRecordEachTime) {
    // showPopup needs a window to put its view in.
    ui::Window window(ui::Size{1024, 768});
    KRAdvertService service;
    installCallback(service);
    service.checkOnPopupInfo({{"text", "<p>one</p>"}});
    foundation::RunLoop::main().runPending();
    ASSERT_EQ(offered.size(), 1u);
    service.showPopup(offered[0]);
    // Marking the first record as presented makes the next step telling: if the second reply
    // reused this record, it would count as presented and not be offered.
    EXPECT_TRUE(service.lastPopup()->isPresented());
    service.checkOnPopupInfo({{"text", "<p>two</p>"}});
    foundation::RunLoop::main().runPending();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_FALSE(offered[1]->popupId());
    EXPECT_EQ(offered[1]->text(), "<p>two</p>");
    EXPECT_FALSE(offered[1]->isPresented());
}

// Loading, storing and taking the offer do not depend on a callback; only the final call is left
// out.
TEST_F(KRAdvertServicePopups, WithoutACallbackTheRecordsChangeButNothingIsCalled) {
    fake.onCheck([](const TestHttpServer::Request&) { return fixture("popup-check.json"); });
    fake.onLoad([](const TestHttpServer::Request&) { return fixture("popup.json"); });
    KRAdvertService service;
    runCheck(service);
    ASSERT_TRUE(service.lastPopup());
    EXPECT_EQ(service.lastPopup()->popupId(), "12");
    EXPECT_EQ(service.activeOffers().size(), 1u);
}

// Checks that two loads which finish together do not lose each other's offer or leave memory and
// store with different popups.
TEST_F(KRAdvertServicePopups, TwoHandlersAtOnceKeepTheRecordsWhole) {
    // The load handlers wait for each other and so run at the same time, which is why the counter
    // is atomic.
    std::atomic<int> loadsArrived = 0;
    fake.onCheck([](const TestHttpServer::Request& request) {
        return json(request.query.find("lang=a") != std::string::npos ? "[{\"id_ad\": 1}]"
                                                                      : "[{\"id_ad\": 2}]");
    });
    fake.onLoad([&](const TestHttpServer::Request& request) {
        bool first = request.query.find("lang=a") != std::string::npos;
        ++loadsArrived;
        // Both replies go out together once both requests are in (or after 10 s).
        for (int wait = 0; wait < 2000 && loadsArrived < 2; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return json(first ? "[{\"id_ad\": 1, \"bundle_id\": \"org.a\", \"internal_prod_id\": \"ra\"}]"
                          : "[{\"id_ad\": 2, \"bundle_id\": \"org.b\", \"internal_prod_id\": \"rb\"}]");
    });
    // Two checks, told apart by their language, whose loads are answered together.
    KRAdvertService fresh;
    // The language is shared by all services and goes into the address when checkPopups is called.
    // Changing it between the calls gives two distinguishable checks without waiting for the
    // first.
    KRAdvertServiceUtils::setLanguage("a");
    fresh.checkPopups();
    KRAdvertServiceUtils::setLanguage("b");
    fresh.checkPopups();
    // The wait must also cover the loads that the checks start, not just the checks themselves.
    fresh.waitUntilAllRequestsFinished();
    // Clears the override, which would otherwise stay set for the tests that run afterwards.
    KRAdvertServiceUtils::setLanguage(std::nullopt);

    auto offers = fresh.activeOffers();
    ASSERT_EQ(offers.size(), 2u);
    // Either load may be handled first, so the offers are only required to differ.
    EXPECT_NE(offers[0]->bundleId(), offers[1]->bundleId());
    KRAdvertService reread;
    ASSERT_TRUE(reread.lastPopup());
    // Which popup ends up last is open, but the stored one must be the one in memory. An older
    // write landing after a newer one would show here.
    EXPECT_EQ(reread.lastPopup()->encode(), fresh.lastPopup()->encode());
    EXPECT_EQ(reread.activeOffers().size(), 2u);
}

// A view that notes when it is shown.
class NotedView : public PresentableView {
public:
    // Only a reference to the list is kept, so the list must still exist whenever the view is
    // shown.
    NotedView(std::vector<int>& shown, int number) : m_shown(shown), m_number(number) {}
    void show() override { m_shown.push_back(m_number); }

private:
    std::vector<int>& m_shown;
    int m_number;
};

TEST_F(KRAdvertServicePopups, HeldBackViewsAreShownInOrderWhenTheQuietEnds) {
    KRAdvertService service;
    std::vector<int> shown;
    service.presentView(std::make_shared<NotedView>(shown, 1));
    EXPECT_EQ(shown, std::vector<int>{1});
    service.beginIgnoringPresentEvents();
    service.presentView(std::make_shared<NotedView>(shown, 2));
    service.presentView(std::make_shared<NotedView>(shown, 3));
    EXPECT_EQ(shown, std::vector<int>{1});
    EXPECT_EQ(service.viewsToPresentCount(), 2u);
    // Ending the quiet period shows the waiting views before the call returns, and empties the
    // queue so that none appears twice.
    service.stopIgnoringPresentEvents();
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(service.viewsToPresentCount(), 0u);
    EXPECT_FALSE(service.ignorePresentEvents());
}

TEST_F(KRAdvertServicePopups, TwoPopupsShownWhileQuietAreMarkedAtOnceAndAppearInOrder) {
    ui::Window window(ui::Size{1024, 768});
    KRAdvertService service;
    installCallback(service);
    service.checkOnPopupInfo({{"id_ad", "1"}, {"text", "<p>first</p>"}});
    service.checkOnPopupInfo({{"id_ad", "2"}, {"text", "<p>second</p>"}});
    foundation::RunLoop::main().runPending();
    ASSERT_EQ(offered.size(), 2u);

    service.beginIgnoringPresentEvents();
    // Only the view waits during the quiet period. The record is marked and stored at once, so it
    // already counts as presented before anything is visible.
    service.showPopup(offered[0]);
    service.showPopup(offered[1]);
    EXPECT_TRUE(window.subviews().empty());
    EXPECT_TRUE(offered[0]->isPresented());
    EXPECT_TRUE(offered[1]->isPresented());
    // Reads the file while the views are still held back, which proves that the mark was not
    // merely kept in memory until the quiet ended.
    auto stored = foundation::KeyedUnarchiver::readFile(KRAdvertService::popupsDataPath(), "root",
                                                        advertArchiveClasses());
    ASSERT_TRUE(stored);
    auto storedPopup = (*stored)["last"].objectAs<KRASPopup>();
    ASSERT_TRUE(storedPopup);
    // The store's "last" entry is the popup received last. The first popup was marked too,
    // although it was no longer the last one by then.
    EXPECT_EQ(storedPopup->popupId(), "2");
    EXPECT_TRUE(storedPopup->isPresented());

    service.stopIgnoringPresentEvents();
    // Subviews are listed in the order they were added, so the positions show which popup appeared
    // first.
    ASSERT_EQ(window.subviews().size(), 2u);
    auto first = std::dynamic_pointer_cast<KRASPopupView>(window.subviews()[0]);
    auto second = std::dynamic_pointer_cast<KRASPopupView>(window.subviews()[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->popup()->popupId(), "1");
    EXPECT_EQ(second->popup()->popupId(), "2");
}

} // namespace
