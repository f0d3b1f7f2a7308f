/*
 * Checks how NWPurchasesManager gets its product list and pack details, from a test server or from
 * a bundle folder, and what it keeps of them on disk, in the defaults and as items. The fixture
 * supplies a temporary home, the bundle folder and two routes whose replies the tests change as
 * they go. A typical test sets the reply bodies, builds a manager from sources(), calls refresh()
 * and then compares the manager's answers with the cached files and the requests received. Many
 * tests run a table of cases, some with one manager throughout because the version it holds
 * matters.
 */
#include "packs/catalogue/NWPurchasesManager.h"

#include "core/sound/SoundPackCatalog.h"
#include "packs/items/InappItem.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "tests/packs/MainLoopWait.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestHttpServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using foundation::Dictionary;
using foundation::Value;
using packs::NWPurchasesManager;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;
using testing_support::TestHttpServer;
namespace fs = std::filesystem;

namespace {

constexpr const char* productsPath = "/inappstore/inappstore.php";
constexpr const char* packetsPath = "/inappstore/norvane/norvane.php";

// A parse error is recorded but does not stop the test: the caller gets a null Value and goes on,
// so later failures may only be consequences.
Value json(std::string_view text) {
    auto value = foundation::Json::parse(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : Value();
}

// Doubled braces are fmt's way to write a single one. The text in more lands directly before
// "products", so it must bring its own trailing comma: "badge-value": 5, gives {"badge-value": 5,
// "products": []}. Only an English locale is written.
std::string productsReply(int version, std::string_view products, std::string_view more = "") {
    return fmt::format(R"({{"status": 200, "version": {}, "locales": {{"en": {{{}"products": [{}]}}}}}})",
                       version, more, products);
}

struct NWPurchasesManagerTest : testing::Test {
    testing_support::TemporaryHome home;
    testing_support::TemporaryDirectory bundle;
    TestHttpServer server;
    std::string language = "en";
    // What the server answers next, per path.
    std::string productsBody = productsReply(1, R"({"id": "rain", "enabled": true})");
    int productsStatus = 200;
    std::string packetsBody = R"({"status": 200, "locales": {"en": {"products": [], "bonus-items": []}}})";
    std::vector<foundation::Observation> observations;

    NWPurchasesManagerTest() {
        // The badge value is kept in the standard defaults, so what one test leaves there could
        // reach the next; hence the reset both before and after.
        foundation::UserDefaults::resetStandardForTesting();
        // The handlers read the fixture's body and status when a request comes in, not when the
        // route is set, so assigning to those members between two refreshes changes the next
        // reply.
        server.route(productsPath, [this](const auto&) {
            return TestHttpServer::Reply{
                .status = productsStatus, .body = productsBody, .contentType = "application/json"};
        });
        server.route(packetsPath, [this](const auto&) {
            return TestHttpServer::Reply{.body = packetsBody, .contentType = "application/json"};
        });
    }
    ~NWPurchasesManagerTest() override { foundation::UserDefaults::resetStandardForTesting(); }

    // The language is a callback that reads the fixture's member whenever it is asked, so the
    // fixture must outlive the manager. The bundle identifier comes back in the tests as app_id in
    // the queries and as the prefix of the bonus ids.
    packs::CatalogueSources sources(bool online = true) {
        packs::CatalogueSources s;
        s.serverUrl = online ? server.url("") : "";
        s.bundleFolder = bundle.path();
        s.bundleIdentifier = "org.test.alarm";
        s.language = [this] { return language; };
        return s;
    }

    // updateProductsInfo() only sets the work going; the result is there once no refresh is
    // running, and that needs the main loop. ASSERT_TRUE leaves just this function when the wait
    // runs out, so the calling test still continues with its own checks.
    static void refresh(NWPurchasesManager& manager) {
        manager.updateProductsInfo();
        ASSERT_TRUE(packs_testing::runMainLoopUntil([&] { return manager.runningRefreshes() == 0; }));
    }

    fs::path cached(const char* name) const { return foundation::Sandbox::cachesPath() / name; }

    void writeBundleFile(const char* name, std::string_view text) {
        ASSERT_TRUE(foundation::PropertyList::writeFile(json(text), bundle.path() / name,
                                                        foundation::PropertyList::Format::Xml));
    }

    std::vector<TestHttpServer::Request> requestsTo(std::string_view path) const {
        std::vector<TestHttpServer::Request> found;
        for (auto& request : server.requests())
            if (request.path == path)
                found.push_back(request);
        return found;
    }
};

} // namespace

TEST_F(NWPurchasesManagerTest, OfflineTheBundleCopySuppliesTheProductsAndTheirEnabledFlags) {
    // Three of the six entries must be skipped: the one with an empty id, the one with no id, and
    // "../escape", although it is enabled.
    writeBundleFile(
        "products_info.plist",
        productsReply(3,
                      R"({"id": "rain", "enabled": true}, {"id": "waves"}, {"id": "wind", "enabled": false},
                                       {"id": ""}, {"name": "no id"}, {"id": "../escape", "enabled": true})"));
    NWPurchasesManager manager(sources(false));
    refresh(manager);
    EXPECT_THAT(manager.productIdentifiers(), UnorderedElementsAre("rain", "waves", "wind"));
    EXPECT_EQ(manager.version(), 3);
    struct Case {
        const char* id;
        bool enabled;
    };
    // A listed product without a flag, "waves", counts as disabled, while a product that is not
    // listed at all counts as enabled.
    for (Case c : {Case{"rain", true}, Case{"waves", false}, Case{"wind", false}, Case{"unknown", true}})
        EXPECT_EQ(manager.productIsEnabled(c.id), c.enabled) << c.id;
    EXPECT_FALSE(fs::exists(cached("products_info.plist")));
}

TEST_F(NWPurchasesManagerTest, AsksWithTheVersionItHoldsAndStoresGoodReplies) {
    NWPurchasesManager manager(sources());
    refresh(manager);
    productsBody = productsReply(4, R"({"id": "rain", "enabled": true})");
    refresh(manager);
    auto requests = requestsTo(productsPath);
    ASSERT_EQ(requests.size(), 2u);
    // A manager that holds no product list yet asks with version 0.
    EXPECT_EQ(requests[0].query, "action=products_info&app_id=org.test.alarm&version=0&module=2");
    // The first reply brought version 1. The ampersands on both sides make sure that 10 or 11
    // would not match.
    EXPECT_THAT(requests[1].query, HasSubstr("&version=1&"));
    EXPECT_EQ(manager.version(), 4);
    auto packets = requestsTo(packetsPath);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].query,
              "action=packets_info&app_id=org.test.alarm&device=" + NWPurchasesManager::platform());
    EXPECT_FALSE(NWPurchasesManager::platform().empty());
    auto stored = foundation::PropertyList::readFile(cached("products_info.plist"));
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["version"].intValue(), 4);
}

TEST_F(NWPurchasesManagerTest, ALanguageWithoutALocaleReadsEnglish) {
    productsBody = R"({"status": 200, "version": 1, "locales": {
        "en": {"products": [{"id": "english", "enabled": true}], "bonus-title": "Bonus"},
        "fr": {"products": [{"id": "french", "enabled": true}]}}})";
    packetsBody = R"({"status": 200, "locales": {
        "en": {"products": [{"id": "english", "name": "Rain"}], "bonus-items": [], "packets": [1]},
        "fr": {"products": [{"id": "french", "name": "Pluie"}], "bonus-items": []}}})";
    struct Case {
        const char* language;
        const char* product;
        const char* name;
    };
    // There is no "de" locale, so both the product list and the pack details must fall back to
    // "en". With "fr" present in both, English must not be used.
    for (Case c : {Case{"de", "english", "Rain"}, Case{"fr", "french", "Pluie"}}) {
        SCOPED_TRACE(c.language);
        language = c.language;
        NWPurchasesManager manager(sources());
        refresh(manager);
        EXPECT_THAT(manager.productIdentifiers(), ElementsAre(c.product));
        const Dictionary* entry = manager.productAdditionalInfoWithIdentifier(c.product);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ((*entry)["name"].stringValue(), c.name);
    }
}

TEST_F(NWPurchasesManagerTest, ARejectedReplyChangesNothingOnDisk) {
    NWPurchasesManager manager(sources());
    refresh(manager);
    auto before = testing_support::readFileText(cached("products_info.plist"));
    struct Case {
        const char* name;
        int status;
        std::string body;
    };
    // Success takes both the HTTP status and the "status" inside the body: the second case arrives
    // with HTTP 200 but is still refused, and its version 9 must not be taken over. One manager
    // goes through all the cases, so damage done by one would also show in the next.
    const Case cases[] = {
        {"HTTP 500", 500, R"({"status": 500})"},
        {"status 500", 200, R"({"status": 500, "version": 9, "locales": {}})"},
        {"not JSON", 200, "<html>busy</html>"},
        {"not an object", 200, "[200]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        productsStatus = c.status;
        productsBody = c.body;
        refresh(manager);
        EXPECT_EQ(testing_support::readFileText(cached("products_info.plist")), before);
        EXPECT_EQ(manager.version(), 1);
        EXPECT_THAT(manager.productIdentifiers(), ElementsAre("rain"));
    }
}

TEST_F(NWPurchasesManagerTest, TakesTheBadgeOnlyFromANewerVersion) {
    int posted = 0;
    auto observation = foundation::NotificationCenter::defaultCenter().addObserver(
        NWPurchasesManager::KRPurchasesManagerBadgeValueUpdated, nullptr, [&](const auto&) { ++posted; });
    productsBody = productsReply(1, "", R"("badge-value": 5, )");
    NWPurchasesManager manager(sources());
    refresh(manager);
    EXPECT_EQ(manager.badgeValue(), 0) << "no version was held before";
    struct Case {
        int version;
        int badge;
        int expected;
    };
    // The manager starts from version 1 and badge 0. Version 2 is newer, so badge 7 is taken;
    // version 2 again and then version 1 are not, so 9 and 3 are ignored; version 5 brings 4. That
    // makes two changes and two notifications.
    for (Case c : {Case{2, 7, 7}, Case{2, 9, 7}, Case{1, 3, 7}, Case{5, 4, 4}}) {
        SCOPED_TRACE(c.version);
        productsBody = productsReply(c.version, "", fmt::format(R"("badge-value": {}, )", c.badge));
        refresh(manager);
        EXPECT_EQ(manager.badgeValue(), c.expected);
    }
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(foundation::UserDefaults::standard().integerForKey(NWPurchasesManager::badgeValueKey), 4);
}

TEST_F(NWPurchasesManagerTest, ServerDataNeverBecomesAPathOutsideItsFolder) {
    std::vector<std::string> logged;
    foundation::LogCapture capture([&](std::string_view line) { logged.emplace_back(line); });
    // In the raw string both backslashes reach the JSON parser, which turns them into one, so the
    // id is a\b. A backslash is refused just like a slash.
    productsBody = productsReply(1, R"({"id": "rain", "enabled": true, "note": null}, {"id": "a\\b"})");
    packetsBody = R"({"status": 200, "locales": {"en": {
        "products": [{"id": "rain", "tracks": [{"name": "rain.ogg"}, {"name": "../../evil.ogg"}, {"name": "x\\y.ogg"}]},
                     {"id": "/etc"}],
        "bonus-items": [{"id": "org.test.alarm.bonuspack_1", "reason": "share"}, {"id": ".."}]}}})";
    NWPurchasesManager manager(sources());
    refresh(manager);
    EXPECT_THAT(manager.productIdentifiers(), ElementsAre("rain"));
    const Dictionary* rain = manager.productAdditionalInfoWithIdentifier("rain");
    ASSERT_NE(rain, nullptr);
    const foundation::Array* tracks = (*rain)["tracks"].array();
    ASSERT_NE(tracks, nullptr);
    // Bad track names are removed one by one: of the three only "rain.ogg" is left, and the
    // product itself stays. A bad product or bonus id, by contrast, costs the whole entry.
    ASSERT_EQ(tracks->size(), 1u);
    EXPECT_EQ((*tracks)[0]["name"].stringValue(), "rain.ogg");
    EXPECT_EQ(manager.productAdditionalInfoWithIdentifier("/etc"), nullptr);
    EXPECT_NE(manager.bonusAdditionalInfoWithIdentifier("org.test.alarm.bonuspack_1"), nullptr);
    EXPECT_EQ(manager.bonusAdditionalInfoWithIdentifier(".."), nullptr);
    // The null could not be stored; it was dropped, not the whole reply.
    auto stored = foundation::PropertyList::readFile(cached("products_info.plist"));
    ASSERT_TRUE(stored);
    EXPECT_THAT(logged, testing::Contains(HasSubstr("dropped the null")));
    EXPECT_THAT(logged, testing::Contains(HasSubstr("../../evil.ogg")));
}

TEST_F(NWPurchasesManagerTest, MakesItemsForEnabledProductsAndReadsValuesOfTheWrongTypeAsAbsent) {
    productsBody = productsReply(1, R"({"id": "rain", "enabled": true}, {"id": "bare", "enabled": true},
                                      {"id": "off", "enabled": false})");
    // Apart from its id, only "bank-type" has a usable value in the "rain" entry. The number, the
    // list, the plain string and the object elsewhere must each read as absent without spoiling
    // that one. "off" has good details but is disabled, so no item is made for it.
    packetsBody = R"({"status": 200, "locales": {"en": {"products": [
        {"id": "rain", "name": 5, "type": ["bank"], "bank-type": "regular", "tracks": "rain.ogg",
         "archive-link": 7, "features-list": {"title": "x"}},
        {"id": "off", "name": "Off", "type": "bank"}]}}})";
    NWPurchasesManager manager(sources());
    refresh(manager);
    std::vector<std::string> ids;
    for (const auto& item : manager.inappItems())
        ids.push_back(item->productId());
    EXPECT_THAT(ids, ElementsAre("bare", "rain"));
    auto rain = manager.inappItemWithProductId("rain");
    ASSERT_TRUE(rain);
    EXPECT_EQ(rain->name(), "");
    EXPECT_EQ(rain->type(), packs::InappItem::typeUnknown);
    EXPECT_EQ(rain->bankType(), packs::InappItem::bankTypeRegular);
    EXPECT_TRUE(rain->tracks().empty());
    EXPECT_TRUE(rain->features().empty());
    EXPECT_EQ(rain->archiveLink(), "");
    // Without pack details the item still exists, of no kind, and never shows installed.
    auto bare = manager.inappItemWithProductId("bare");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->type(), packs::InappItem::typeUnknown);
    EXPECT_EQ(bare->state(), packs::InappItem::stateReady);
    EXPECT_FALSE(manager.inappItemWithProductId("off"));
    // The sound list sees the same items, none of them with content.
    auto packsSeen = manager.soundCatalog().inappItems();
    // Index 1 is "rain", as in the id list above. The content folder is known before anything has
    // been downloaded, so its path says nothing about whether content exists.
    ASSERT_EQ(packsSeen.size(), 2u);
    EXPECT_FALSE(packsSeen[1].haveContentData);
    EXPECT_EQ(packsSeen[1].contentFolder, foundation::Sandbox::cachesPath() / ".inappcontent" / "rain");
}

TEST_F(NWPurchasesManagerTest, KeepsLocalValuesPerProduct) {
    NWPurchasesManager manager(sources(false));
    // The key constant and the literal "content-size" are the same key. Of the three calls only
    // this one stores a value: an empty product id or an empty key is ignored.
    manager.setProductLocalInfoObject(
        Value(123456), NWPurchasesManager::NWPurchasesManagerProductLocalInfoContentSizeKey, "rain");
    manager.setProductLocalInfoObject(Value(1), "content-size", "");
    manager.setProductLocalInfoObject(Value(1), "", "rain");
    EXPECT_THAT(manager.productLocalInfo().keys(), ElementsAre("rain_content-size"));
    EXPECT_TRUE(manager.productLocalInfoObjectForKey("content-size", "").isNull());

    // No save is called and the first manager still exists, so a value must have been stored by
    // the time its setter returned for the second manager to find it.
    NWPurchasesManager reread(sources(false));
    EXPECT_EQ(reread.productLocalInfoObjectForKey("content-size", "rain").intValue(), 123456);
    // The key is the first argument and the product the second, but the product leads in the
    // result. Without a product there is no key at all.
    EXPECT_EQ(NWPurchasesManager::privateLocalInfoKeyWithKey("items", "union"), "union_items");
    EXPECT_EQ(NWPurchasesManager::privateLocalInfoKeyWithKey("items", ""), std::nullopt);
    // These ids are there although the manager was never refreshed: they come from the bundle
    // identifier and fixed endings, in a fixed order.
    EXPECT_THAT(manager.bonusIdentifiers(),
                ElementsAre("org.test.alarm.relaxpack_1", "org.test.alarm.relaxpack_2",
                            "org.test.alarm.bonuspack_1", "org.test.alarm.bonuspack_2",
                            "org.test.alarm.bonuspack_3", "org.test.alarm.bonuspack_4",
                            "org.test.alarm.bonuspack_5"));

    EXPECT_EQ(NWPurchasesManager::inappsOpenCount(), 0);
    NWPurchasesManager::setInappsOpenCount(3);
    EXPECT_EQ(NWPurchasesManager::inappsOpenCount(), 3);
}

TEST_F(NWPurchasesManagerTest, DownloadsTheTopImageForTheScreensScale) {
    auto picture = ui::Image::blank(4, 4)->pngData();
    ASSERT_TRUE(picture);
    std::string png(picture->begin(), picture->end());
    server.route("/images/top.png", [&](const auto&) { return TestHttpServer::Reply{.body = png}; });
    server.route("/images/top@2x.png", [&](const auto&) { return TestHttpServer::Reply{.body = png}; });
    server.route("/images/broken.png",
                 [&](const auto&) { return TestHttpServer::Reply{.body = "not a picture"}; });
    struct Case {
        double scale;
        const char* link;
        const char* asked;
        const char* stored; // "" when none is kept
    };
    // At scale 2 the manager puts @2x before the extension of the link it was given and asks for
    // that file. The broken picture arrives with a good reply, so it is the content that must be
    // rejected.
    for (Case c : {Case{1, "/images/top.png", "/images/top.png", "top.png"},
                   Case{2, "/images/top.png", "/images/top@2x.png", "top@2x.png"},
                   Case{1, "/images/broken.png", "/images/broken.png", ""}}) {
        SCOPED_TRACE(c.asked);
        std::error_code ignored;
        // Each case starts with no cached files, so neither a picture nor a product list of the
        // case before can satisfy its checks.
        fs::remove_all(foundation::Sandbox::cachesPath(), ignored);
        productsBody = productsReply(1, "", fmt::format(R"("top-image-link": "{}", )", server.url(c.link)));
        auto s = sources();
        s.screenScale = c.scale;
        NWPurchasesManager manager(s);
        refresh(manager);
        ASSERT_TRUE(packs_testing::runMainLoopUntil([&] { return manager.runningRefreshes() == 0; }));
        EXPECT_EQ(requestsTo(c.asked).empty(), false);
        if (*c.stored) {
            EXPECT_TRUE(fs::exists(foundation::Sandbox::cachesPath() / c.stored));
            EXPECT_EQ(manager.topImagePath(),
                      (foundation::Sandbox::cachesPath() / fs::path(c.link).filename()).string());
        } else {
            EXPECT_EQ(manager.topImagePath(), "");
            EXPECT_FALSE(fs::exists(foundation::Sandbox::cachesPath() / fs::path(c.link).filename()));
        }
    }
}
