#include "platform/foundation/Value.h"
#include "tests/e2e/program/ProgramSession.h"
#include "tests/support/ContentServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace program_e2e;

namespace {

constexpr int musicTabButton = 12;

// The visible details buttons of the pack tabs, by tag.
std::vector<const foundation::Dictionary*> packTabs(const foundation::Value& map) {
    std::vector<const foundation::Dictionary*> tabs;
    for (int tag = 1; tag <= 8; ++tag)
        if (auto* tab = findView(map, [tag](const foundation::Dictionary& view) {
                const auto* name = view["name"].string();
                return name && *name == "showDetailsButton" && view["tag"].integer() == tag;
            }))
            tabs.push_back(tab);
    return tabs;
}

std::string textOf(const foundation::Value& map, const std::string& outlet) {
    const auto* view = findView(map, named(outlet));
    const auto* text = view ? (*view)["text"].string() : nullptr;
    return text ? *text : std::string();
}

// The texts of the views with that outlet name, in the map's order.
std::vector<std::string> textsOf(const foundation::Value& map, const std::string& outlet) {
    std::vector<std::string> texts;
    if (const auto* views = map["views"].array())
        for (const auto& view : *views)
            if (const auto* name = view["name"].string(); name && *name == outlet && view["text"].string())
                texts.push_back(*view["text"].string());
    return texts;
}

int count(const foundation::Value& map, const std::string& outlet) {
    int found = 0;
    if (const auto* views = map["views"].array())
        for (const auto& view : *views)
            if (const auto* name = view["name"].string(); name && *name == outlet)
                ++found;
    return found;
}

// orvelle against the content server in a real window of the given size, on its second run
// (the first caches the server's catalogue, the second makes its packs from it).
class MusicShopXvfbTest : public ::testing::Test {
protected:
    // Starts the program and opens tab 1 until at least `tabs` pack tabs show.
    void openShop(const std::string& windowSize, std::size_t tabs) {
        ASSERT_TRUE(server.started());
        session = std::make_unique<ProgramSession>(
            std::vector<std::string>{"--network", "on"},
            std::vector<std::string>{"ORVELLE_CONFIG_ContentServerURL=" + server.url(),
                                     "ORVELLE_WINDOW_SIZE=" + windowSize});
        ASSERT_TRUE(session->ok()) << session->error();
        const auto packets = session->home() / "Library" / "Caches" / "packets_info.plist";
        ASSERT_TRUE(
            session->waitFor([&](const foundation::Value&) { return std::filesystem::exists(packets); }));
        ASSERT_TRUE(session->restart()) << session->error();
        ASSERT_TRUE(session->waitFor(
            [](const foundation::Value& now) { return findView(now, tagged(musicTabButton)); }));
        ASSERT_TRUE(
            session->clickUntil(*findView(session->viewMap(), tagged(musicTabButton)),
                                [&](const foundation::Value& now) { return packTabs(now).size() >= tabs; }));
    }

    // The visible pack tabs lie 260 apart from the fixed music tab's right edge, each with its
    // name and new flag.
    void expectTabsBesideTheMusicTab(const foundation::Value& map) {
        const foundation::Dictionary* music = findView(map, named("musicTabView"));
        ASSERT_NE(music, nullptr);
        auto tabs = packTabs(map);
        const std::int64_t musicRight = (*music)["x"].intValue() + (*music)["w"].intValue();
        for (std::size_t i = 0; i < tabs.size(); ++i)
            EXPECT_EQ((*tabs[i])["x"].intValue(), musicRight + std::int64_t(i) * 260) << i;
        EXPECT_GE(count(map, "inappNameLabel"), int(tabs.size()));
        EXPECT_GE(count(map, "newFlagImageView"), int(tabs.size()));
    }

    // Taps the pack tab until its details show below the strip on the background picture;
    // the tapped pack is seen then. Answers the view map of the details.
    foundation::Value showDetails(const foundation::Dictionary& tab, const std::string& name,
                                  const std::string& background) {
        const int flagsBefore = count(session->viewMap(), "newFlagImageView");
        EXPECT_TRUE(session->clickUntil(tab, [](const foundation::Value& now) {
            return findView(now, named("packgageDetailsView")) != nullptr;
        }));
        foundation::Value map = session->viewMap();
        EXPECT_EQ(textOf(map, "lblPackgageName"), name);
        EXPECT_EQ(count(map, "newFlagImageView"), flagsBefore - 1) << "the tapped pack is seen";
        // (The state text hides while the download button shows.)
        for (const char* outlet : {"tracksListView", "imgPackageBg", "btnBuyPackage"})
            EXPECT_NE(findView(map, named(outlet)), nullptr) << outlet;
        const auto* picture = findView(map, named("imgPackageBg"));
        EXPECT_EQ(picture && (*picture)["image"].string() ? *(*picture)["image"].string() : "", background);
        return map;
    }

    // Clicks the details' download button and waits until the pack is installed into its
    // content folder.
    void install(const foundation::Value& details, const std::string& pack, const std::string& firstTrack) {
        const auto* buy = findView(details, named("btnBuyPackage"));
        ASSERT_NE(buy, nullptr);
        ASSERT_TRUE(session->clickUntil(*buy, [](const foundation::Value& now) {
            return textOf(now, "lblStatus") == "Downloading" || textOf(now, "lblStatus") == "Unpacking" ||
                   textOf(now, "lblStatus") == "Installed";
        }));
        ASSERT_TRUE(session->waitFor(
            [](const foundation::Value& now) { return textOf(now, "lblStatus") == "Installed"; }));
        const auto content =
            session->home() / "Library" / "Caches" / ".inappcontent" / ("org.orvelle.alarm." + pack);
        EXPECT_TRUE(std::filesystem::exists(content / firstTrack)) << content;
    }

    testing_support::ContentServerProcess server;
    std::unique_ptr<ProgramSession> session;
};

} // namespace

TEST_F(MusicShopXvfbTest, TheShopOffersEachPackAndInstallsOneFromTheWindow) {
    openShop("1024x768", 3);
    if (HasFatalFailure())
        return;
    foundation::Value map = session->viewMap();
    expectTabsBesideTheMusicTab(map);
    EXPECT_GE(packTabs(map).size(), 3u);

    // The first tab (Theta Waves, the first by sort order): its details below the strip.
    auto details = showDetails(*packTabs(map)[0], "Theta Waves", "music_left.png");
    install(details, "pack.theta", "theta-1.ogg");
    if (HasFatalFailure())
        return;

    // After a switch of tabs the installed pack has left the strip.
    map = session->viewMap();
    const auto* alarmTab = findView(map, tagged(musicTabButton - 1));
    ASSERT_NE(alarmTab, nullptr);
    ASSERT_TRUE(session->clickUntil(
        *alarmTab, [](const foundation::Value& now) { return now["selectedTab"].intValue() == 0; }));
    map = session->viewMap();
    const auto* musicTab = findView(map, tagged(musicTabButton));
    ASSERT_NE(musicTab, nullptr);
    ASSERT_TRUE(session->clickUntil(*musicTab, [&](const foundation::Value& now) {
        auto names = textsOf(now, "inappNameLabel");
        return now["selectedTab"].intValue() == 1 && !names.empty() && names.front() == "Ocean Calm";
    }));
    auto names = textsOf(session->viewMap(), "inappNameLabel");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Theta Waves"), 0);
}

TEST_F(MusicShopXvfbTest, InPortraitTheDetailsLieBelowTheStripOnTheTopPictureAndInstallTheirPack) {
    // 768 points show the fixed tab and two pack tabs; the strip scrolls to the rest.
    openShop("768x1024", 2);
    if (HasFatalFailure())
        return;
    foundation::Value map = session->viewMap();
    expectTabsBesideTheMusicTab(map);

    // The first tab (Theta Waves): centred, it moves by 14 points; the details span the
    // window's width below the strip.
    auto details = showDetails(*packTabs(map)[0], "Theta Waves", "music_top.png");
    const auto* panel = findView(details, named("packgageDetailsView"));
    ASSERT_NE(panel, nullptr);
    EXPECT_GE((*panel)["y"].intValue(), 194);
    EXPECT_LE((*panel)["x"].intValue() + (*panel)["w"].intValue(), 768);
    install(details, "pack.theta", "theta-1.ogg");
}
