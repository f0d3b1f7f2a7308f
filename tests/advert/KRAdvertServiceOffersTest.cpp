/*
 * Covers install offers, push tokens and messages, alerts loaded by id and banners cached in
 * files. The base fixture answers two server paths through one handler that a test can replace at
 * any time, and settle finishes the requests together with the main loop work around them. Offers
 * arrive with popup replies, are asked about once a user id is known, and leave the store when a
 * notification announces their reward. Most tests run an action, settle, and then compare the
 * queries the server received with what the service holds. New services on the same files show
 * what outlives a restart.
 */
#include "FakeAdvertServer.h"

#include "advert/service/KRAdvertService.h"
#include "advert/service/KRAdvertServiceUtils.h"
#include "platform/foundation/NotificationCenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

using namespace advert;
using advert_testing::FakeAdvertServer;
using advert_testing::json;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;
using testing_support::TestHttpServer;

namespace {

// The service on a fake server whose "/is_app_installed" and "/get_item/" answer what the
// test sets.
class AdvertServiceOnFakeServer : public testing::Test {
protected:
    AdvertServiceOnFakeServer() {
        for (const char* path : {"/is_app_installed", "/get_item/"})
            fake.server.route(path, [this](const TestHttpServer::Request& request) {
                // The handler is called with the lock held, and a std::mutex cannot be locked
                // twice by one thread, so a handler must not call answer itself.
                std::lock_guard lock(m_mutex);
                // Until a test sets a handler the reply is an empty list, which brings neither a
                // record nor a result.
                return m_reply ? m_reply(request) : json("[]");
            });
    }

    void answer(FakeAdvertServer::Handler reply) {
        std::lock_guard lock(m_mutex);
        m_reply = std::move(reply);
    }
    // The queries of the requests to that path so far.
    std::vector<std::string> queries(const std::string& path) const {
        std::vector<std::string> found;
        for (const auto& request : fake.server.requests())
            if (request.path == path)
                found.push_back(request.query);
        return found;
    }
    // Lets the requests end and runs what they handed to the main loop.
    void settle(KRAdvertService& service) {
        // The first pass runs work that is already queued and may itself start requests. Only then
        // does waiting for the requests make sense, and the second pass delivers what they queued.
        foundation::RunLoop::main().runPending();
        service.waitUntilAllRequestsFinished();
        foundation::RunLoop::main().runPending();
    }

    FakeAdvertServer fake;

private:
    std::mutex m_mutex;
    FakeAdvertServer::Handler m_reply;
};

class KRAdvertServiceOffers : public AdvertServiceOnFakeServer {
protected:
    // A popup that brings an install offer for that program with that reward.
    static void takeOverOffer(KRAdvertService& service, const std::string& popupId,
                              const std::string& bundleId, const std::string& rewardId) {
        service.checkOnPopupInfo(foundation::Dictionary{{"id_ad", popupId},
                                                        {"text", "<p>x</p>"},
                                                        {"bundle_id", bundleId},
                                                        {"internal_prod_id", rewardId}});
    }
    static void setUserId(KRAdvertService& service, const std::string& userId) {
        // Changes a copy of the current record and hands it back whole, so the other user fields
        // keep their values.
        KRASUserInfo user = service.userInfo();
        user.setUserId(userId);
        service.updateUserInfo(user);
    }

    std::vector<std::string> rewards;
    // Declared after the list it writes to: members are destroyed in reverse order, so the
    // observation goes first.
    foundation::Observation done = foundation::NotificationCenter::defaultCenter().addObserver(
        KRAdvertService::offerDoneNotification, nullptr, [this](const foundation::Notification& note) {
            EXPECT_TRUE(foundation::RunLoop::isMainThread());
            rewards.push_back(note.userInfo[KRAdvertService::offerRewardIdKey].stringValue());
        });
};

TEST_F(KRAdvertServiceOffers, WithoutAUserIdNothingIsAsked) {
    KRAdvertService service;
    takeOverOffer(service, "1", "org.example.first", "target=downloadBonusTrack&object=Morning");
    service.checkOffers();
    settle(service);
    EXPECT_TRUE(queries("/is_app_installed").empty());
    // The offer is not dropped for lack of a user id; it stays and can be asked about once an id
    // is known.
    EXPECT_EQ(service.activeOffers().size(), 1u);
}

TEST_F(KRAdvertServiceOffers, AnInstalledProgramAnnouncesItsRewardOnceAndLeavesTheStore) {
    // The condition matches the escaped form of "a&b". If the service sent the ampersand
    // unescaped, the parameter would end after "a", no offer would be fulfilled and the test would
    // fail.
    answer([](const TestHttpServer::Request& request) {
        return json(request.query.find("application=a%26b") != std::string::npos ? R"([{"result": 1}])"
                                                                                 : R"([{"result": 0}])");
    });
    {
        KRAdvertService service;
        setUserId(service, "42 x");
        takeOverOffer(service, "1", "a&b", "target=downloadBonusTrack&object=Morning");
        takeOverOffer(service, "2", "org.example.second", "reward-2");
        service.checkOffers();
        settle(service);
        // Two requests run at a time: they may arrive in either order.
        EXPECT_THAT(queries("/is_app_installed"),
                    UnorderedElementsAre("user_id=42%20x&application=a%26b",
                                         "user_id=42%20x&application=org.example.second"));
        // The reward text arrives unchanged, although it looks like a query itself; the service
        // does not take it apart.
        EXPECT_THAT(rewards, ElementsAre("target=downloadBonusTrack&object=Morning"));
        ASSERT_EQ(service.activeOffers().size(), 1u);
        EXPECT_EQ(service.activeOffers()[0]->bundleId(), "org.example.second");
    }
    // The user id was not set again on this service, yet the next query carries it, so it was read
    // from the store as well.
    KRAdvertService restarted; // the store kept only the pending offer
    restarted.checkOffers();
    settle(restarted);
    // Two requests from the first service plus one for the offer still pending make 3. The
    // fulfilled offer is not asked about again.
    EXPECT_EQ(queries("/is_app_installed").size(), 3u);
    EXPECT_EQ(queries("/is_app_installed").back(), "user_id=42%20x&application=org.example.second");
    EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(KRAdvertServiceOffers, OnlyAResultOfOneFulfilsTheOffer) {
    struct Case {
        TestHttpServer::Reply reply;
        bool fulfilled;
    };
    // The result is read loosely, so the number, the text, the flag and 1.0 all count as 1, while
    // lists and dictionaries do not. The value must sit in a dictionary directly within the outer
    // list, and the status must be good too: the right body with status 500 fulfils nothing.
    const Case cases[] = {
        {json(R"([{"result": 1}])"), true},       {json(R"([{"result": "1"}])"), true},
        {json(R"([{"result": true}])"), true},    {json(R"([{"result": 1.0}])"), true},
        {json(R"([{"result": 0}])"), false},      {json(R"([{"result": "2"}])"), false},
        {json(R"([{"result": [1]}])"), false},    {json(R"([{"result": {"a": 1}}])"), false},
        {json(R"([{"other": 1}])"), false},       {json(R"({"result": 1})"), false},
        {json(R"([[{"result": 1}]])"), false},    {json("[]"), false},
        {json(R"([{"result": 1}])", 500), false},
    };
    KRAdvertService service;
    setUserId(service, "42");
    int popup = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.reply.body + " " + std::to_string(test.reply.status));
        // The popup id grows with each case so that the reply is new. The bundle stays the same,
        // which works only because the previous case left no offer for it.
        takeOverOffer(service, std::to_string(++popup), "org.example.app", "reward");
        ASSERT_EQ(service.activeOffers().size(), 1u);
        // The clean-up at the end of a case announces a reward as well, which must not count for
        // the next one.
        rewards.clear();
        answer([&](const TestHttpServer::Request&) { return test.reply; });
        service.checkOffers();
        settle(service);
        EXPECT_EQ(rewards.size(), test.fulfilled ? 1u : 0u);
        EXPECT_EQ(service.activeOffers().empty(), test.fulfilled);
        if (!test.fulfilled) { // leave the store empty for the next case
            // An offer still held for this bundle would block the next one, since only one is kept
            // per bundle. A good answer removes it the way the service normally does.
            answer([](const TestHttpServer::Request&) { return json(R"([{"result": 1}])"); });
            service.checkOffers();
            settle(service);
        }
    }
}

class KRAdvertServicePush : public AdvertServiceOnFakeServer {};

TEST_F(KRAdvertServicePush, AChangedTokenIsStoredAndSentWithTheCheckItStarts) {
    KRAdvertService service;
    service.setOnLoadedAlertBlock([](std::shared_ptr<KRASAlert>) {});
    // The bytes become lower-case hexadecimal with two digits each: 0xab, 0x01, 0x00, 0xff give
    // "ab0100ff". The leading zeros matter, because without them different tokens could give the
    // same text.
    EXPECT_TRUE(service.updatePushToken({0xab, 0x01, 0x00, 0xff}));
    settle(service);
    EXPECT_EQ(service.deviceInfo().pushToken(), "ab0100ff");
    ASSERT_EQ(fake.checks().size(), 1u);
    EXPECT_THAT(fake.checks()[0].query, HasSubstr("token=ab0100ff&timestamp="));
    EXPECT_THAT(fake.checks()[0].query, HasSubstr("&utc_offset="));
    // The flag says that a token still has to be sent, so it must be cleared once a check has
    // carried it.
    EXPECT_FALSE(service.deviceInfo().needsSendPushToken()) << "sent with the check";

    EXPECT_FALSE(service.updatePushToken({0xab, 0x01, 0x00, 0xff}));
    settle(service);
    EXPECT_EQ(fake.checks().size(), 1u) << "the same token starts no check";

    // An empty token removes the stored one. This counts as a change and starts the second check.
    EXPECT_TRUE(service.updatePushToken({}));
    settle(service);
    EXPECT_EQ(service.deviceInfo().pushToken(), std::nullopt);
    EXPECT_EQ(fake.checks().size(), 2u);
    KRAdvertService reread;
    EXPECT_EQ(reread.deviceInfo().pushToken(), std::nullopt);
}

TEST_F(KRAdvertServicePush, APayloadOfTheServiceLoadsItsAlertOrElseItsPopup) {
    // The expected queries contain the language in use, so it is asked for instead of written
    // down.
    const std::string lang = KRAdvertServiceUtils::getLanguage();
    struct Case {
        const char* name;
        foundation::Value payload;
        std::vector<std::string> loads;
    };
    // The presence of kras_id marks a message as the service's own; its value can be a number or a
    // text. id_msg loads an alert with ad_type=1 and goes before id_ad, which loads a popup with
    // ad_type=5. Ids are escaped: "6&ad_type=1" is sent as 6%26ad_type%3D1 and so cannot add a
    // parameter of its own.
    const Case cases[] = {
        {"no kras_id", foundation::Dictionary{{"id_msg", "5"}, {"id_ad", "6"}}, {}},
        {"both ids",
         foundation::Dictionary{{"kras_id", 1}, {"id_msg", "5"}, {"id_ad", "6"}},
         {"id_ad=5&lang=" + lang + "&ad_type=1"}},
        {"a popup id with &",
         foundation::Dictionary{{"kras_id", "x"}, {"id_ad", "6&ad_type=1"}},
         {"id_ad=6%26ad_type%3D1&lang=" + lang + "&ad_type=5"}},
        {"a number id",
         foundation::Dictionary{{"kras_id", "x"}, {"id_ad", 12}},
         {"id_ad=12&lang=" + lang + "&ad_type=5"}},
        {"no id", foundation::Dictionary{{"kras_id", "x"}}, {}},
        {"an id of another kind",
         foundation::Dictionary{{"kras_id", "x"}, {"id_msg", foundation::Array{}}},
         {}},
        {"not a dictionary", foundation::Array{foundation::Dictionary{{"kras_id", 1}, {"id_msg", "5"}}}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        KRAdvertService service;
        // The server still holds the requests of earlier cases, so only those after this count
        // belong to the current one.
        std::size_t before = queries("/get_item/").size();
        bool scheduled = service.processNotificationInfo(test.payload);
        // The return value tells whether a load was started, not whether it will succeed.
        EXPECT_EQ(scheduled, !test.loads.empty());
        settle(service);
        auto all = queries("/get_item/");
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), test.loads);
    }
}

TEST_F(KRAdvertServicePush, ALaunchByAPushMessageLoadsAndOffersItsPopup) {
    answer([](const TestHttpServer::Request&) {
        return json(R"([{"id_ad": "6", "id_user": "77", "title": "Hello", "text": "<p>hi</p>"}])");
    });
    KRAdvertService service;
    std::shared_ptr<KRASPopup> offered;
    service.setOnLoadedPopupBlock([&](std::shared_ptr<KRASPopup> popup) { offered = std::move(popup); });
    // The message sits one level down, under the launch key; without that key the call below
    // returns false and loads nothing.
    foundation::Dictionary options{{KRAdvertService::remoteNotificationLaunchKey,
                                    foundation::Dictionary{{"kras_id", 1}, {"id_ad", "6"}}}};
    EXPECT_TRUE(service.parseLaunchOptions(options));
    EXPECT_FALSE(service.parseLaunchOptions(foundation::Dictionary{}));
    settle(service);
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->popupId(), "6");
    // The id_user of a reply is taken over into the user record, here from a popup load.
    EXPECT_EQ(service.userInfo().userId(), "77");
}

TEST_F(KRAdvertServicePush, AnAlertReplyWithoutIdStoresNothingNewButStillCallsBack) {
    KRAdvertService service;
    // Puts alert "3" into the store, so that there is something to fall back on when the reply
    // below brings no id.
    service.checkOnAlertInfo(foundation::Dictionary{{"id_ad", "3"}, {"title", "Stored"}}, false);
    answer([](const TestHttpServer::Request&) { return json(R"([{"title": "No id"}])"); });
    int calls = 0;
    std::shared_ptr<KRASAlert> offered;
    service.setOnLoadedAlertBlock([&](std::shared_ptr<KRASAlert> alert) {
        ++calls;
        offered = std::move(alert);
    });
    service.loadAlertWithId("9");
    settle(service);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(offered);
    // The load asked for "9", but a reply without an id changes no record, and the callback gets
    // the alert stored before.
    EXPECT_EQ(offered->title(), "Stored");

    answer([](const TestHttpServer::Request&) { return json("{}", 404); });
    service.loadAlertWithId("9");
    settle(service);
    // This differs from a check, which calls back with null after a failure; a load by id stays
    // silent.
    EXPECT_EQ(calls, 1) << "a failed load calls nothing";
}

class KRAdvertServiceBanners : public AdvertServiceOnFakeServer {
protected:
    // The banner the handler got; the handler is called exactly once.
    std::shared_ptr<KRASPopup> banner(KRAdvertService& service, const std::string& bannerId,
                                      const std::string& language) {
        int calls = 0;
        std::shared_ptr<KRASPopup> got;
        // The handler holds references to the locals, which is safe to rely on only because settle
        // lets it run before the function returns. A cached banner has already called it by then;
        // a failed fetch calls it with null.
        service.bannerWithId(bannerId, language, [&](std::shared_ptr<KRASPopup> popup) {
            ++calls;
            got = std::move(popup);
        });
        settle(service);
        EXPECT_EQ(calls, 1);
        return got;
    }
};

TEST_F(KRAdvertServiceBanners, AFetchedBannerIsCachedPerLanguageAndNeverFetchedAgain) {
    answer([](const TestHttpServer::Request&) {
        return json(R"([{"id_ad": "other", "title": "Launch", "text": "<p>banner</p>"}])");
    });
    KRAdvertService service;
    auto fetched = banner(service, "launch", "de");
    ASSERT_TRUE(fetched);
    // The banner keeps the id it was asked for, not the "other" of the reply. The cache is looked
    // up by the requested id, so the reply's id would not be found again.
    EXPECT_EQ(fetched->popupId(), "launch");
    EXPECT_EQ(fetched->title(), "Launch");
    EXPECT_EQ(fetched->text(), "<p>banner</p>");
    EXPECT_FALSE(fetched->isPresented());
    EXPECT_THAT(queries("/get_item/"), ElementsAre("id_ad=launch&lang=de&ad_type=5"));
    // The file name joins the id and the language, which keeps the languages apart.
    EXPECT_TRUE(std::filesystem::exists(KRAdvertService::dataDirectory() / "banner_launch_de.kras"));

    KRAdvertService restarted;
    bool calledAtOnce = false;
    // Nothing is settled between this call and the check of the flag, so only a call made before
    // bannerWithId returns can set it.
    restarted.bannerWithId("launch", "de", [&](std::shared_ptr<KRASPopup> popup) {
        calledAtOnce = popup && popup->text() == "<p>banner</p>";
    });
    EXPECT_TRUE(calledAtOnce) << "a cached banner comes on the caller's thread";
    ASSERT_TRUE(banner(restarted, "launch", "fr"));
    // One request for "de" and one for "fr"; the cached read in between added none.
    EXPECT_EQ(queries("/get_item/").size(), 2u) << "another language is another banner";
}

TEST_F(KRAdvertServiceBanners, WhatCannotBeABannerOrAFileNameIsNotCached) {
    struct Case {
        const char* name;
        TestHttpServer::Reply reply;
        std::string bannerId;
        std::string language;
        bool found;
    };
    // The first four replies are no banners and give null. The last two are delivered, but their
    // id or language contains a slash and cannot become part of a file name: "../b1" would lead
    // out of the data directory. They are fetched without being cached.
    const Case cases[] = {
        {"no text", json(R"([{"title": "t"}])"), "b1", "en", false},
        {"text of another kind", json(R"([{"text": 5}])"), "b1", "en", false},
        {"not a list", json(R"({"text": "x"})"), "b1", "en", false},
        {"server error", json(R"([{"text": "x"}])", 500), "b1", "en", false},
        {"an id with a path", json(R"([{"text": "x"}])"), "../b1", "en", true},
        {"a language with a slash", json(R"([{"text": "x"}])"), "b1", "en/../x", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        answer([&](const TestHttpServer::Request&) { return test.reply; });
        KRAdvertService service;
        EXPECT_EQ(banner(service, test.bannerId, test.language) != nullptr, test.found);
        std::vector<std::string> files;
        // The directory also serves the service's other files, so only names that begin with
        // "banner" are looked at.
        for (const auto& entry : std::filesystem::directory_iterator(KRAdvertService::dataDirectory()))
            if (entry.path().filename().string().starts_with("banner"))
                files.push_back(entry.path().filename().string());
        // The message is evaluated only if the expectation fails, so front is not called on an
        // empty list.
        EXPECT_TRUE(files.empty()) << files.front();
    }
    // The language still reaches the server as given, with its slashes escaped as %2F; only the
    // caching is refused.
    EXPECT_THAT(queries("/get_item/").back(), HasSubstr("lang=en%2F..%2Fx"));
}

} // namespace
