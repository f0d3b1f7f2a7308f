/*
 * Checks how a KRAdvertService talks to its server and what it keeps between runs. The first group
 * inspects the requests received by a local server: which parameters a check carries, which
 * replies clear the pending flags and how many requests run at once. The second group covers the
 * stores: records in the user defaults or a shared key-value store, and archives in the data
 * directory. Many tests let one service write, end its scope and create another, so that only
 * saved state can pass between them.
 */
#include "FakeAdvertServer.h"

#include "advert/records/AdvertArchiveClasses.h"
#include "advert/service/KRAdvertService.h"
#include "advert/service/KRAdvertServiceUtils.h"
#include "advert/service/UbiquitousKeyValueStore.h"
#include "platform/device/MachineId.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ScopedTimeZone.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

using namespace advert;
using advert_testing::FakeAdvertServer;
using advert_testing::fixture;
using advert_testing::json;
using advert_testing::runMainLoopUntil;
using testing::HasSubstr;
using testing_support::TestHttpServer;

namespace {

// Stores a record in the user defaults as the service keeps it there.
void storeRecord(const char* key, std::shared_ptr<foundation::Archivable> record) {
    // The record is archived under the key "root" and stored as bytes. A failed ASSERT leaves only
    // this helper, not the test that called it.
    auto bytes = foundation::KeyedArchiver::archivedData(foundation::Value(std::move(record)), "root");
    ASSERT_TRUE(bytes);
    foundation::UserDefaults::standard().setObject(key, *bytes);
    foundation::UserDefaults::standard().synchronize();
}

// Runs one check and waits for it to end.
std::optional<foundation::Dictionary> check(KRAdvertService& service, const std::string& address) {
    // Tells a callback that brought no dictionary from one that never ran; the result is empty in
    // both cases.
    bool done = false;
    std::optional<foundation::Dictionary> result;
    service.checkObjectWithURL(address, [&](std::optional<foundation::Dictionary> reply) {
        result = std::move(reply);
        done = true;
    });
    // The callback writes to locals of this function, so it must have run before the function
    // returns.
    service.waitUntilAllRequestsFinished();
    EXPECT_TRUE(done);
    return result;
}

class KRAdvertServiceTransport : public testing::Test {
protected:
    FakeAdvertServer fake;
};

TEST_F(KRAdvertServiceTransport, TheFirstCheckCarriesWhatIsPendingAndASuccessClearsIt) {
    // Berlin's standard time is one hour ahead of UTC, matching utc_offset=3600 in the expected
    // query. The language and the locale set below give lang=de and country=DE.
    testing_support::ScopedTimeZone zone("Europe/Berlin");
    testing_support::ScopedEnvironment locale;
    locale.set("LC_ALL", std::string("de_DE.UTF-8"));
    KRAdvertServiceUtils::setLanguage("de");
    auto device = std::make_shared<KRASDeviceInfo>();
    device->setPushToken("00a1ff");
    device->setNeedsSendPushToken(true);
    storeRecord("KRASDeviceInfoKey", device);
    auto user = std::make_shared<KRASUserInfo>();
    // The & and = would start a separate admin parameter if the id went into the address
    // unescaped; the expected query has u%26admin%3D1. The space in the name and the + in the
    // email test escaping in the same way.
    user->setUserId("u&admin=1");
    user->setFirstName("Anne Marie");
    user->setUserEmail("anne+night@example.org");
    user->setNeedsSend(true);
    storeRecord("KRASUserInfoKey", user);
    fake.onCheck([](const TestHttpServer::Request&) { return fixture("alert-check.json"); });

    {
        KRAdvertService service;
        EXPECT_TRUE(service.needsSend());
        auto reply = check(service, service.adUrl() + "&onlyid=1");
        ASSERT_TRUE(reply);
        EXPECT_EQ((*reply)["id_ad"], foundation::Value("7"));
        // check() only hands over the reply. Taking the user id from it is a separate call, which
        // replaces the stored id with 42 for the next request.
        service.checkOnUserIdInfo(*reply);
        EXPECT_FALSE(service.needsSend());
        EXPECT_FALSE(service.deviceInfo().needsSendPushToken());
        EXPECT_FALSE(service.userInfo().needsSend());
        EXPECT_EQ(service.userInfo().userId(), "42");

        // Sent with nothing pending any more, to show that the extra parameters go out once.
        check(service, service.adUrl() + "&onlyid=1");
    }
    // No scope object restores the language as one does for the time zone and the environment, so
    // it is reset by hand, ahead of the ASSERT below that could leave the test.
    KRAdvertServiceUtils::setLanguage(std::nullopt);

    auto checks = fake.checks();
    ASSERT_EQ(checks.size(), 2u);
    const TestHttpServer::Request& first = checks[0];
    EXPECT_EQ(first.method, "POST");
    // All parameters travel in the query; the POST has an empty body and says so in its length.
    EXPECT_EQ(first.header("Content-Length"), "0");
    EXPECT_EQ(first.body, "");
    EXPECT_EQ(first.header("Accept"), "application/json");
    EXPECT_EQ(first.header("Accept-Charset"), "utf-8");

    std::string device_ = AdvertRequest::escapeAddress(KRAdvertServiceUtils::platformString());
    std::string common =
        "lang=de&country=DE&device=" + device_ + "&application=org.orvelle.alarm&version=0.1.0";
    std::string identifiers = "&universal_id=000000000000";
    // The identifier is derived from the machine id by HMAC-SHA1, and the parameter is expected
    // only on a machine where that id can be read.
    if (auto machine = device::MachineId::read()) {
        identifiers += "&open_udid=" + foundation::Digest::hexLower(
                                           foundation::Digest::hmacSha1(*machine, "org.orvelle.alarm"));
    }
    // The timestamp differs on each run, so its digits are replaced by T before the whole query is
    // compared, including the order of its parameters.
    std::string query = std::regex_replace(first.query, std::regex("timestamp=[0-9]+&"), "timestamp=T&");
    EXPECT_EQ(query, common + "&onlyid=1&user_id=u%26admin%3D1" + identifiers +
                         "&first_name=Anne%20Marie&email=anne%2Bnight%40example.org"
                         "&token=00a1ff&timestamp=T&utc_offset=3600");
    if (auto machine = device::MachineId::read()) {
        // Only the derived value may leave the machine, not the machine id itself.
        EXPECT_THAT(first.query, testing::Not(HasSubstr(*machine)));
    }
    // The next check carries only the user id the service gave.
    EXPECT_EQ(checks[1].query, common + "&onlyid=1&user_id=42");

    // What the first reply cleared was saved.
    KRAdvertService reread;
    EXPECT_FALSE(reread.deviceInfo().needsSendPushToken());
    EXPECT_TRUE(reread.deviceInfo().pushToken() == "00a1ff");
    EXPECT_FALSE(reread.userInfo().needsSend());
    EXPECT_EQ(reread.userInfo().userId(), "42");
    // Both records were saved as sent, yet a new service reports that it needs to send: this flag
    // begins set and is not restored from the records.
    EXPECT_TRUE(reread.needsSend());
}

TEST_F(KRAdvertServiceTransport, OnlyAListReplyClearsThePendingFlags) {
    // The brackets and quotes add four bytes to 1,048,576, giving 1,048,580. The text is a valid
    // list, so its size alone is the reason to refuse it.
    std::string longList = "[\"" + std::string(1024 * 1024, 'x') + "\"]";
    // Clearing the flags and giving a dictionary are separate results: an empty list clears them
    // but has nothing to hand over.
    struct Case {
        std::string name;
        TestHttpServer::Reply reply;
        bool clears;
        bool givesDictionary;
    };
    // The flags may be cleared only by a reply that is a list with a success status. The error
    // replies that contain lists and the HTML page around "[]" make sure that neither the status
    // nor the body is judged alone.
    const Case cases[] = {
        {"list", fixture("alert-check.json"), true, true},
        {"empty list", json("[]"), true, false},
        {"list of a number", json("[1]"), true, false},
        {"bare dictionary", json("{\"id_ad\": \"7\"}"), false, false},
        {"status 500 with a list", json("[]", 500), false, false},
        {"status 404", json("[{\"id_ad\": 1}]", 404), false, false},
        {"bad JSON", json("[{\"id_ad\": "), false, false},
        {"an HTML page",
         TestHttpServer::Reply{
             .status = 502,
             .body = testing_support::readFileText(testing_support::fixturePath("advert/error-page.html")),
             .contentType = "text/html"},
         false, false},
        {"an HTML page with status 200",
         TestHttpServer::Reply{.body = "<html><body>[]</body></html>", .contentType = "text/html"}, false,
         false},
        {"a text", json("\"[]\""), false, false},
        {"empty body", json(""), false, false},
        {"over 1 MiB", json(longList), false, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Each case starts from empty defaults, so flags cleared by the case before cannot affect
        // it.
        foundation::UserDefaults::resetStandardForTesting();
        {
            KRAdvertService service;
            // Done by a service of its own, so the one under test reads the pending user record
            // from the store, as after a restart.
            service.updateUserWithName("anne", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        }
        fake.onCheck([&](const TestHttpServer::Request&) { return entry.reply; });
        KRAdvertService service;
        auto reply = check(service, service.adUrl() + "&onlyid=1");
        EXPECT_EQ(reply.has_value(), entry.givesDictionary);
        // After a refused reply the flags stay set, so the data goes out again with a later check.
        EXPECT_EQ(service.needsSend(), !entry.clears);
        EXPECT_EQ(service.userInfo().needsSend(), !entry.clears);
    }
}

TEST_F(KRAdvertServiceTransport, ALoadTakesTheFirstOfAListOrABareDictionary) {
    struct Case {
        std::string body;
        std::optional<std::string> id;
    };
    // Unlike a check, a load also accepts a dictionary outside a list. From a list the first entry
    // counts, and it must be a dictionary, so ["7"] gives nothing.
    const Case cases[] = {
        {"[{\"id_ad\": \"7\"}, {\"id_ad\": \"8\"}]", "7"},
        {"{\"id_ad\": \"9\"}", "9"},
        {"[]", std::nullopt},
        {"[\"7\"]", std::nullopt},
    };
    KRAdvertService service;
    for (const Case& entry : cases) {
        fake.onLoad([&](const TestHttpServer::Request&) { return json(entry.body); });
        std::optional<foundation::Dictionary> loaded;
        service.loadObjectWithURL(service.adUrl(), [&](auto reply) { loaded = std::move(reply); });
        service.waitUntilAllRequestsFinished();
        EXPECT_EQ(loaded.has_value(), entry.id.has_value()) << entry.body;
        // A mismatch has been reported by the line above; this test keeps it from dereferencing an
        // empty value.
        if (loaded && entry.id) {
            EXPECT_EQ((*loaded)["id_ad"].stringValue(), *entry.id);
        }
    }
    // A load carries no identification parameters.
    auto loads = fake.loads();
    ASSERT_FALSE(loads.empty());
    EXPECT_THAT(loads[0].query, testing::Not(HasSubstr("universal_id")));
}

TEST_F(KRAdvertServiceTransport, TheUserIdIsTakenAsText) {
    struct Case {
        foundation::Value id;
        std::optional<std::string> stored;
    };
    // A number is turned into text and a text is taken as it is, while a boolean or a list is no
    // id and leaves the record without one.
    const Case cases[] = {
        {42, "42"}, {"abc", "abc"}, {true, std::nullopt}, {foundation::Array{}, std::nullopt}};
    KRAdvertService service;
    for (const Case& entry : cases) {
        // Starts each case with an empty record. Otherwise "abc" from the second case would still
        // be there when the third expects no id.
        service.updateUserInfo(KRASUserInfo());
        service.checkOnUserIdInfo(foundation::Dictionary{{"id_user", entry.id}});
        EXPECT_EQ(service.userInfo().userId(), entry.stored);
    }
}

TEST_F(KRAdvertServiceTransport, AtMostTwoRequestsAreInFlight) {
    // The replies stall after their first byte, so both requests stay open and occupy their places
    // until they are released.
    fake.server.route("/held", [](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{
            .body = "[{\"id_ad\": 1}]", .contentType = "application/json", .stallAfter = 1};
    });
    KRAdvertService service;
    std::atomic<int> answered = 0;
    for (int index = 0; index < 5; ++index)
        service.performRequestWithURL(fake.server.url("/held"), [&](auto reply) {
            EXPECT_TRUE(reply);
            ++answered;
        });
    auto arrived = [&] { return fake.server.requests().size(); };
    // Two of the five requests must arrive first; only then does the pause below say anything
    // about a third.
    ASSERT_TRUE(runMainLoopUntil([&] { return arrived() == 2; }));
    // Give a third request every chance to go out while the two are held.
    foundation::RunLoop::main().runFor(0.3);
    EXPECT_EQ(arrived(), 2u);
    fake.server.releaseStalls();
    // The callbacks refer to a local counter, so all of them must be done before the test ends.
    service.waitUntilAllRequestsFinished();
    EXPECT_EQ(arrived(), 5u);
    EXPECT_EQ(answered.load(), 5);
}

// A ubiquitous store in memory.
class MemoryStore : public UbiquitousKeyValueStore {
public:
    // For a key that was not set, the result must read as no record, so that the service falls
    // back to the user defaults.
    foundation::Value objectForKey(std::string_view key) const override { return values[key]; }
    void setObject(std::string_view key, foundation::Value value) override {
        values.set(std::string(key), value);
    }
    bool synchronize() override { return true; }
    // Open to the tests, which look here for what the service has written.
    foundation::Dictionary values;
};

class KRAdvertServiceStores : public testing::Test {
protected:
    FakeAdvertServer fake;
};

TEST_F(KRAdvertServiceStores, TheSharedUserRecordWinsOverTheLocalOne) {
    auto local = std::make_shared<KRASUserInfo>();
    local->setUserId("local");
    storeRecord("KRASUserInfoKey", local);
    {
        KRAdvertService withoutShared;
        EXPECT_EQ(withoutShared.userInfo().userId(), "local");
    }
    auto shared = std::make_shared<MemoryStore>();
    {
        // A shared store without a record does not hide the local one; the update that follows
        // fills it.
        KRAdvertService withEmptyShared(shared);
        EXPECT_EQ(withEmptyShared.userInfo().userId(), "local");
        withEmptyShared.updateUserInfo(*KRASUserInfo::decode({{"UserId", "shared"}}));
    }
    EXPECT_TRUE(shared->values.contains("KRASUserInfoKey"));
    // Writes the local record again, since the update may have changed it as well. The two stores
    // now disagree, and the id read below shows which one wins.
    storeRecord("KRASUserInfoKey", local);
    KRAdvertService withShared(shared);
    EXPECT_EQ(withShared.userInfo().userId(), "shared");
}

TEST_F(KRAdvertServiceStores, MissingOrDamagedStoresStartEmpty) {
    {
        KRAdvertService service;
        EXPECT_FALSE(service.lastAlert());
        EXPECT_FALSE(service.lastPopup());
        EXPECT_TRUE(service.activeOffers().empty());
        EXPECT_FALSE(service.lastBlockId());
        EXPECT_EQ(service.screenBasePath(), foundation::Bundle::main().resourcePath());
        // Saves while there is no alert, to pin down what an empty store looks like on disk.
        service.saveAlertsData();
    }
    // Saved with no alert, the store is a dictionary without "last".
    auto stored = foundation::KeyedUnarchiver::readFile(KRAdvertService::alertsDataPath(), "root");
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->dictionary());
    EXPECT_TRUE(stored->dictionary()->empty());

    // The text begins with the marker of a binary property list but has no valid content after it,
    // so looking at the first bytes is not enough to reject it.
    for (const auto& path : {KRAdvertService::alertsDataPath(), KRAdvertService::popupsDataPath(),
                             KRAdvertService::offersDataPath()})
        std::ofstream(path, std::ios::trunc) << "bplist00 damaged";
    // The two records are damaged in different ways: bytes that are no archive, and a text where
    // bytes are expected.
    foundation::UserDefaults::standard().setObject("KRASDeviceInfoKey", foundation::Data{1, 2, 3});
    foundation::UserDefaults::standard().setObject("KRASUserInfoKey", "not an archive");
    std::vector<std::string> lines;
    // Installed before the service is created, because the stores are read and the damage is
    // logged during construction. The vector is declared first and so outlives the capture that
    // fills it.
    foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
    KRAdvertService service;
    EXPECT_FALSE(service.lastAlert());
    EXPECT_FALSE(service.lastPopup());
    EXPECT_TRUE(service.activeOffers().empty());
    EXPECT_FALSE(service.deviceInfo().pushToken());
    EXPECT_FALSE(service.userInfo().userId());
    EXPECT_THAT(lines, testing::Contains(HasSubstr("alerts.kras is damaged")));
    EXPECT_THAT(lines, testing::Contains(HasSubstr("the device record is damaged")));
}

TEST_F(KRAdvertServiceStores, ScreensAreStoredAndChooseTheScreenFolder) {
    {
        KRAdvertService service;
        // No set is refused, which is different from storing a list of screens.
        EXPECT_FALSE(service.saveScreens(std::nullopt));
        auto screen = std::make_shared<KRASScreen>();
        screen->setScreenId("3");
        EXPECT_TRUE(service.saveScreens(std::vector{screen}));
    }
    KRAdvertService service;
    // The saved list alone makes the data directory the base path; this test has put no screen
    // images there.
    EXPECT_EQ(service.screenBasePath(), KRAdvertService::dataDirectory());
    // The class list lets the reader turn the archived entries back into KRASScreen objects.
    auto stored = foundation::KeyedUnarchiver::readFile(KRAdvertService::dataDirectory() / "screens.kras",
                                                        "root", advertArchiveClasses());
    ASSERT_TRUE(stored && stored->array());
    ASSERT_EQ(stored->array()->size(), 1u);
    EXPECT_EQ(stored->array()->front().objectAs<KRASScreen>()->screenId(), "3");
}

TEST_F(KRAdvertServiceStores, LaunchesAreCountedOnStoredRecords) {
    {
        KRAdvertService service;
        // The alert needs two runs before it may be presented. Everything below is read by a
        // second service, so the count must have been saved.
        service.checkOnAlertInfo(foundation::Dictionary{{"id_ad", "1"}, {"min_runs", 2}}, true);
        service.processAppLaunch();
        // Lets requests started by the launch end before the service leaves its scope.
        service.waitUntilAllRequestsFinished();
    }
    KRAdvertService service;
    ASSERT_TRUE(service.lastAlert());
    // The stored count of 2 reaches the alert's min_runs of 2, which is why canPresent() is true.
    EXPECT_EQ(service.lastAlert()->numberOfRuns(), 2);
    EXPECT_TRUE(service.lastAlert()->canPresent());
    // The launch and the alert leave the popup store empty.
    EXPECT_FALSE(service.lastPopup());
}

} // namespace
