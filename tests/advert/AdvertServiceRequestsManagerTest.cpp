/*
 * Drives AdvertServiceRequestsManager through its three entrances: a direct call, the notification
 * of a tapped popup link and the notification of a finished offer. Each leads to a request string
 * of name=value pieces, and a request with a known target and an object ends in the callback given
 * to the constructor. That callback runs only when the main loop turns, so the tests call
 * runDelayed before they look at what was unlocked.
 */
#include "advert/requests/AdvertServiceRequestsManager.h"
#include "advert/service/KRAdvertService.h"
#include "advert/views/KRASPopupView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using advert::AdvertServiceRequestsManager;
using advert::KRAdvertService;
using advert::KRASPopupView;

namespace {

class AdvertServiceRequestsManagerTest : public testing::Test {
protected:
    // Runs what the manager put off to the next turn of the main loop.
    void runDelayed() { foundation::RunLoop::main().runPending(); }

    // Stands in for a popup that announces a link: only the notification is posted, so no view or
    // page is needed.
    void tapLink(const std::string& address) {
        foundation::NotificationCenter::defaultCenter().post(
            KRASPopupView::willStartLoadRequestNotification, nullptr,
            foundation::Dictionary{{KRASPopupView::requestUrlKey, address}});
    }

    testing_support::SimulatedTime time;
    // Declared ahead of the capture that writes to it, as unlocked is ahead of the manager,
    // because members are destroyed in reverse order and the lists must outlive their writers.
    std::vector<std::string> logged;
    foundation::LogCapture capture{[this](std::string_view line) { logged.emplace_back(line); }};
    std::vector<std::string> unlocked;
    AdvertServiceRequestsManager manager{[this](const std::string& reason) { unlocked.push_back(reason); }};
};

TEST_F(AdvertServiceRequestsManagerTest, ParsesPiecesOfExactlyTwoPartsWithoutDecoding) {
    using Parsed = std::map<std::string, std::string>;
    struct Case {
        const char* request;
        Parsed expected;
    };
    // A piece counts only if "=" splits it in exactly two: "a=b=c" gives three parts and "novalue"
    // one, so both are dropped, while "=" gives an empty name with an empty value. For a repeated
    // name the last value wins.
    const Case cases[] = {
        {"target=downloadBonusTrack&object=Night", {{"target", "downloadBonusTrack"}, {"object", "Night"}}},
        {"a=b=c&target=downloadBonusTrack&object=y", {{"target", "downloadBonusTrack"}, {"object", "y"}}},
        {"object=x&object=y", {{"object", "y"}}},
        {"object=a%20b&&=&novalue&target=", {{"object", "a%20b"}, {"", ""}, {"target", ""}}},
        {"", {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.request);
        EXPECT_EQ(AdvertServiceRequestsManager::parseRequestString(test.request), test.expected);
    }
}

TEST_F(AdvertServiceRequestsManagerTest, RunsOnlyAnOfferedTargetWithAnObjectAtTheNextTurn) {
    struct Case {
        const char* request;
        std::vector<std::string> unlocked;
    };
    // The target is matched regardless of case but as a whole, so "downloadBonusTrack extra" is
    // refused. The order of the pieces does not matter, and an unusable piece such as "a=b=c" does
    // not spoil the rest.
    const Case cases[] = {
        {"target=downloadBonusTrack&object=Night", {"Night"}},
        {"target=DOWNLOADBONUSTRACK&object=x", {"x"}},
        {"a=b=c&target=downloadBonusTrack&object=y", {"y"}},
        {"target=downloadBonusTrack", {}},
        {"object=x&target=play", {}},
        {"object=x", {}},
        {"target=downloadBonusTrack extra&object=x", {}},
        {"", {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.request);
        unlocked.clear();
        logged.clear();
        manager.processAdvertServiceRequest(test.request);
        EXPECT_TRUE(unlocked.empty()) << "ran before the loop's next turn";
        runDelayed();
        EXPECT_EQ(unlocked, test.unlocked);
        // The request is logged even when it is refused or empty; the second line appears only for
        // a request that ran.
        std::vector<std::string> lines = {std::string("************ processAdvertServiceRequest: ") +
                                          test.request};
        for (const auto& object : test.unlocked)
            lines.push_back("downloadBonusTrack: " + object);
        EXPECT_EQ(logged, lines);
    }
}

TEST_F(AdvertServiceRequestsManagerTest, TakesTheRequestOfAPopupLinkInLowerCase) {
    struct Case {
        const char* address;
        std::vector<std::string> requests; // what was logged as the request
        std::vector<std::string> unlocked;
    };
    // The request is what follows "orvelrequest" and one separator, "?" or "/". An address that
    // ends there yields an empty request, which is logged but unlocks nothing; an address without
    // the word is not taken as a request at all. Lower-casing covers the values too, so "Night"
    // arrives as "night".
    const Case cases[] = {
        {"http://ads.example/OrvelRequest?target=downloadBonusTrack&object=Night",
         {"target=downloadbonustrack&object=night"},
         {"night"}},
        {"https://x/ORVELREQUEST/target=downloadBonusTrack&object=Morning&x=1",
         {"target=downloadbonustrack&object=morning&x=1"},
         {"morning"}},
        {"http://ads.example/page?target=downloadBonusTrack&object=Night", {}, {}},
        {"http://ads.example/orvelrequest", {""}, {}},
        {"http://ads.example/orvelrequest?", {""}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.address);
        unlocked.clear();
        logged.clear();
        tapLink(test.address);
        runDelayed();
        std::vector<std::string> requests;
        // Keeps only the request lines, since a request that runs logs a "downloadBonusTrack: "
        // line as well.
        for (const auto& line : logged)
            if (line.starts_with("************ processAdvertServiceRequest: "))
                requests.push_back(
                    line.substr(std::string("************ processAdvertServiceRequest: ").size()));
        EXPECT_EQ(requests, test.requests);
        EXPECT_EQ(unlocked, test.unlocked);
    }
}

TEST_F(AdvertServiceRequestsManagerTest, AnOfferRewardIsARequestRunAfterTheLoopTurns) {
    foundation::NotificationCenter::defaultCenter().post(
        KRAdvertService::offerDoneNotification, nullptr,
        foundation::Dictionary{
            {KRAdvertService::offerRewardIdKey, "target=downloadBonusTrack&object=Morning"}});
    // Here even the log line waits for the loop, so the whole request is put off, not just its
    // callback.
    EXPECT_TRUE(logged.empty());
    runDelayed();
    // The reward keeps its capitals, unlike the text of a popup link.
    EXPECT_EQ(unlocked, std::vector<std::string>{"Morning"});

    // A reward id that is a number, or a notification without any user info, must be ignored
    // rather than read as a request.
    unlocked.clear();
    foundation::NotificationCenter::defaultCenter().post(
        KRAdvertService::offerDoneNotification, nullptr,
        foundation::Dictionary{{KRAdvertService::offerRewardIdKey, 7}});
    foundation::NotificationCenter::defaultCenter().post(KRAdvertService::offerDoneNotification);
    runDelayed();
    EXPECT_TRUE(unlocked.empty());
}

TEST_F(AdvertServiceRequestsManagerTest, NothingRunsOrIsHeardOnceTheManagerWent) {
    // Lives outside the block so that a callback arriving too late would still have a list to
    // write to and would fail the check below.
    std::vector<std::string> reasons;
    {
        AdvertServiceRequestsManager gone([&](const std::string& reason) { reasons.push_back(reason); });
        // Leaves work waiting for the next turn of the loop while the manager is destroyed;
        // runDelayed then shows that this work no longer reaches the callback.
        gone.processAdvertServiceRequest("target=downloadBonusTrack&object=a");
    }
    tapLink("http://x/orvelrequest?target=downloadBonusTrack&object=b");
    runDelayed();
    EXPECT_TRUE(reasons.empty());
    EXPECT_EQ(unlocked, std::vector<std::string>{"b"}); // the fixture's manager still listens
}

} // namespace
