#include "platform/foundation/Value.h"
#include "tests/e2e/program/ProgramSession.h"
#include "tests/support/ContentServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

} // namespace

TEST(MusicShopXvfbTest, TheShopOffersEachPackAndInstallsOneFromTheWindow) {
    testing_support::ContentServerProcess server;
    ASSERT_TRUE(server.started());
    ProgramSession session({"--network", "on"}, {"ORVELLE_CONFIG_ContentServerURL=" + server.url()});
    ASSERT_TRUE(session.ok()) << session.error();
    // The first run caches the server's catalogue; the second makes its packs from it.
    const auto packets = session.home() / "Library" / "Caches" / "packets_info.plist";
    ASSERT_TRUE(session.waitFor([&](const foundation::Value&) { return std::filesystem::exists(packets); }));
    ASSERT_TRUE(session.restart()) << session.error();

    ASSERT_TRUE(
        session.waitFor([](const foundation::Value& now) { return findView(now, tagged(musicTabButton)); }));
    ASSERT_TRUE(session.clickUntil(*findView(session.viewMap(), tagged(musicTabButton)),
                                   [](const foundation::Value& now) { return packTabs(now).size() >= 3; }));
    foundation::Value map = session.viewMap();
    const foundation::Dictionary* music = findView(map, named("musicTabView"));
    ASSERT_NE(music, nullptr);
    auto tabs = packTabs(map);
    const std::int64_t musicRight = (*music)["x"].intValue() + (*music)["w"].intValue();
    for (std::size_t i = 0; i < tabs.size(); ++i)
        EXPECT_EQ((*tabs[i])["x"].intValue(), musicRight + std::int64_t(i) * 260) << i;
    EXPECT_GE(count(map, "inappNameLabel"), 3);
    EXPECT_GE(count(map, "newFlagImageView"), 3);

    // The first tab (Theta Waves, the first by sort order): its details below the strip.
    const int flagsBefore = count(map, "newFlagImageView");
    ASSERT_TRUE(session.clickUntil(*tabs[0], [](const foundation::Value& now) {
        return findView(now, named("packgageDetailsView")) != nullptr;
    }));
    map = session.viewMap();
    EXPECT_EQ(textOf(map, "lblPackgageName"), "Theta Waves");
    EXPECT_EQ(count(map, "newFlagImageView"), flagsBefore - 1) << "the tapped pack is seen";
    // (The state text hides while the download button shows.)
    for (const char* outlet : {"tracksListView", "imgPackageBg", "btnBuyPackage"})
        EXPECT_NE(findView(map, named(outlet)), nullptr) << outlet;
    const auto* background = findView(map, named("imgPackageBg"));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ((*background)["image"].string() ? *(*background)["image"].string() : "", "music_left.png");

    // Its download button installs it.
    const auto* buy = findView(map, named("btnBuyPackage"));
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(session.clickUntil(*buy, [](const foundation::Value& now) {
        return textOf(now, "lblStatus") == "Downloading" || textOf(now, "lblStatus") == "Unpacking" ||
               textOf(now, "lblStatus") == "Installed";
    }));
    ASSERT_TRUE(session.waitFor(
        [](const foundation::Value& now) { return textOf(now, "lblStatus") == "Installed"; }));
    const auto content =
        session.home() / "Library" / "Caches" / ".inappcontent" / "org.orvelle.alarm.pack.theta";
    EXPECT_TRUE(std::filesystem::exists(content / "theta-1.ogg")) << content;

    // After a switch of tabs the installed pack has left the strip.
    map = session.viewMap();
    const auto* alarmTab = findView(map, tagged(musicTabButton - 1));
    ASSERT_NE(alarmTab, nullptr);
    ASSERT_TRUE(session.clickUntil(
        *alarmTab, [](const foundation::Value& now) { return now["selectedTab"].intValue() == 0; }));
    map = session.viewMap();
    const auto* musicTab = findView(map, tagged(musicTabButton));
    ASSERT_NE(musicTab, nullptr);
    ASSERT_TRUE(session.clickUntil(*musicTab, [&](const foundation::Value& now) {
        auto names = textsOf(now, "inappNameLabel");
        return now["selectedTab"].intValue() == 1 && !names.empty() && names.front() == "Ocean Calm";
    }));
    auto names = textsOf(session.viewMap(), "inappNameLabel");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Theta Waves"), 0);
}
