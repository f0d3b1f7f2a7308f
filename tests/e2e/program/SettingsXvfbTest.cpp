/*
 * Runs the program in a real window and checks the settings tab twice over: first through the view
 * map, then in the files left on disk. The fixture prepares the recorded movement and the night
 * folders, and its helpers find a view, click it and poll fresh maps until the expected change
 * shows. The single test is one long walk through the tab, so each step starts on the screen that
 * the step before left open. The stored settings are read only after the program has been told to
 * end and has exited, and they are compared with what was chosen on the way.
 */
#include "core/settings/ArchivedClasses.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/PropertyList.h"
#include "tests/e2e/program/ProgramSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

using program_e2e::findView;
using program_e2e::ProgramSession;
using program_e2e::tagged;
using program_e2e::ViewCheck;

namespace {

namespace fs = std::filesystem;

// The returned check keeps its own copies of both strings, so it can outlive the arguments. Texts
// must be equal to the last space, and a view lacking either field fails the check instead of
// matching.
ViewCheck kindAndText(std::string kind, std::string text) {
    return [kind, text](const foundation::Dictionary& view) {
        const auto* shownKind = view["kind"].string();
        const auto* shownText = view["text"].string();
        return shownKind && *shownKind == kind && shownText && *shownText == text;
    };
}

ViewCheck cell(std::string text) {
    return kindAndText("cell", std::move(text));
}

// The switch shown in the row of that text.
const foundation::Dictionary* switchInRow(const foundation::Value& map, const std::string& text) {
    // A switch is a separate view with no link to its row, so it is found by position: its y must
    // lie from the row's top up to, but not including, its bottom. For a row at y 200 with height
    // 44, a switch at 243 matches and one at 244 does not. The result comes from findView, so
    // callers keep the map in a local variable while they use it.
    const auto* row = findView(map, cell(text));
    if (!row)
        return nullptr;
    std::int64_t top = (*row)["y"].integer().value_or(0), height = (*row)["h"].integer().value_or(0);
    return findView(map, [&](const foundation::Dictionary& view) {
        const auto* kind = view["kind"].string();
        // A view without a y reads as -1, which lies above a row whose top is 0 or more.
        std::int64_t y = view["y"].integer().value_or(-1);
        return kind && *kind == "switch" && y >= top && y < top + height;
    });
}

// Gives five entries in tag order, with an empty string where an indicator or its image is
// missing. The list can therefore be compared whole with five expected names, and a missing
// indicator shows up as a difference.
std::vector<std::string> indicatorImages(const foundation::Value& map) {
    std::vector<std::string> images;
    for (int tag = 100; tag <= 104; ++tag) {
        const auto* indicator = findView(map, [tag](const foundation::Dictionary& view) {
            const auto* kind = view["kind"].string();
            return kind && *kind == "image" && view["tag"].integer() == tag;
        });
        const auto* image = indicator ? (*indicator)["image"].string() : nullptr;
        images.push_back(image ? *image : "");
    }
    return images;
}

// The settings tab of orvelle in a real window, with two folders in "stat" (one of them a
// link to a folder outside it) and an accelerometer that replays a movement from the moment
// it starts: still, turning over for four seconds, still.
class SettingsXvfbTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the session goes before the directory that holds
    // its recording. The directory must also stay above outside, which is built from its path.
    testing_support::TemporaryDirectory files;
    fs::path outside = files.path() / "outside";
    std::unique_ptr<ProgramSession> session;

    void SetUp() override {
        fs::path motion = files.path() / "motion.csv";
        std::ofstream out(motion);
        out << "t,x,y,z\n";
        // 1600 samples 0.01 seconds apart make 16 seconds: samples 200 to 599 move, and the rest
        // are still.
        for (int sample = 0; sample < 1600; ++sample) {
            double t = sample * 0.01;
            bool moving = t >= 2 && t < 6;
            // The sign changes every ten samples, so one full swing takes 0.2 seconds. Sample 200
            // gives x 0.6 and z 1.3, sample 210 gives x -0.6 and z 0.7, and a still sample gives 0
            // and 1.
            double swing = moving ? (sample % 20 < 10 ? 0.6 : -0.6) : 0;
            out << t << "," << swing << ",0," << 1 + swing / 2 << "\n";
        }
        // Closing flushes the recording, so it is complete before the session receives its path.
        out.close();
        fs::create_directories(outside);
        std::ofstream(outside / "kept.txt") << "kept";
        // The session has to exist before the nights are written, because they go into its home
        // folder.
        session = std::make_unique<ProgramSession>(
            std::vector<std::string>{"--accelerometer", "replay:" + motion.string()});
        // Nights in "stat", one of them a link to a folder outside it.
        fs::path stat = session->home() / "Documents" / "stat";
        fs::create_directories(stat / "1700000000.000000");
        std::ofstream(stat / "1700000000.000000" / "eventlog.dat") << "night";
        // Clearing the history must remove this link without following it; kept.txt on the other
        // side is the evidence.
        fs::create_directory_symlink(outside, stat / "linked");
    }

    // Clicks the first view that passes `target` until the map passes `done`.
    bool click(const ViewCheck& target, const std::function<bool(const foundation::Value&)>& done) {
        const foundation::Dictionary* found = nullptr;
        foundation::Value map;
        if (!session->waitFor([&](const foundation::Value& now) {
                // The map is copied because found points into it and is still used after the wait
                // has returned.
                map = now;
                found = findView(map, target);
                return found != nullptr;
            }))
            return false;
        return session->clickUntil(*found, done);
    }
    static std::function<bool(const foundation::Value&)> shows(ViewCheck check) {
        return [check](const foundation::Value& map) { return findView(map, check) != nullptr; };
    }
    // Back from a list to the options.
    bool back() { return click(kindAndText("button", "Back"), shows(cell("Clear history"))); }
    // Streamed behind an assertion, this runs only when the assertion fails, and then shows the
    // map as it is at that moment.
    std::string dump() const {
        auto text = foundation::Json::serialize(session->viewMap());
        return text ? *text : "no view map";
    }
};

TEST_F(SettingsXvfbTest, TheTabStoresWhatIsChosenClearsTheNightsRunsThePlacementTestAndShowsHelp) {
    ASSERT_TRUE(session->ok()) << session->error();
    ASSERT_TRUE(click(tagged(13), shows(cell("Alarm mode")))) << dump();

    // The options in English, in order.
    const std::vector<std::string> rows = {
        "Alarm mode",     "Sensitivity", "Clear history", "24-hour clock",
        "Tap sounds",     "Weather",     "Weather units", "Post bedtime and wake-up automatically",
        "Offers and news"};
    auto map = session->viewMap();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const auto* shown = findView(map, cell(rows[row]));
        ASSERT_NE(shown, nullptr) << rows[row];
        // The value is optional, so a cell without a row number fails here too and is not taken
        // for row 0.
        EXPECT_EQ((*shown)["row"].integer(), std::int64_t(row)) << rows[row];
    }

    // A mode, a sensitivity and a temperature unit, each checked once chosen.
    struct Choice {
        const char* row;
        const char* choice;
    };
    // The leading spaces belong to the cells' texts, which are compared whole.
    for (const Choice& choice : {Choice{"Alarm mode", "Sleep watch"}, Choice{"Sensitivity", "   Low"},
                                 Choice{"Weather units", "       F"}}) {
        ASSERT_TRUE(click(cell(choice.row), shows(cell(choice.choice)))) << choice.row << dump();
        ASSERT_TRUE(click(cell(choice.choice),
                          [&](const foundation::Value& now) {
                              // The cell is looked up again in every new map, as its checkmark
                              // appears only in a map taken after the click. Going back waits for
                              // that checkmark.
                              const auto* chosen = findView(now, cell(choice.choice));
                              return chosen && (*chosen)["accessory"].string() &&
                                     *(*chosen)["accessory"].string() == "checkmark";
                          }))
            << choice.choice << dump();
        ASSERT_TRUE(back()) << choice.row << dump();
    }

    // The 24-hour switch flips.
    auto options = session->viewMap();
    const auto* clock = switchInRow(options, "24-hour clock");
    ASSERT_NE(clock, nullptr) << dump();
    // The target is the opposite of what is shown, so the test does not depend on the default; a
    // switch without a state counts as off. The same value is expected in the archive at the end.
    bool clock24 = !(*clock)["on"].boolean().value_or(false);
    ASSERT_TRUE(session->clickUntil(*clock, [&](const foundation::Value& now) {
        const auto* shown = switchInRow(now, "24-hour clock");
        return shown && (*shown)["on"].boolean() == clock24;
    })) << dump();

    // The offers switch: on since the launch, turned off.
    ASSERT_TRUE(click(cell("Offers and news"), [](const foundation::Value& now) {
        // The row's text is on the options screen as well, so finding it proves nothing by itself.
        // Only the absence of "Clear history" tells that the screen has changed.
        return findView(now, cell("Offers and news")) && !findView(now, cell("Clear history"));
    })) << dump();
    auto offersScreen = session->viewMap();
    const auto* offers = switchInRow(offersScreen, "Offers and news");
    ASSERT_NE(offers, nullptr) << dump();
    // Without this check, a switch that was off from the start would satisfy the wait below.
    EXPECT_EQ((*offers)["on"].boolean(), true);
    ASSERT_TRUE(session->clickUntil(*offers, [](const foundation::Value& now) {
        const auto* shown = switchInRow(now, "Offers and news");
        return shown && (*shown)["on"].boolean() == false;
    })) << dump();
    ASSERT_TRUE(back()) << dump();

    // Clearing the history, through the sheet's Clear button.
    ASSERT_TRUE(click(cell("Clear history"), [](const foundation::Value& now) {
        return now["sheet"].dictionary();
    })) << dump();
    const foundation::Dictionary* clear = nullptr;
    // Kept in a local variable because clear points into it until the click is done.
    auto withSheet = session->viewMap();
    if (const auto* buttons = withSheet["sheet"]["buttons"].array())
        for (const auto& button : *buttons)
            if (button["text"].string() && *button["text"].string() == "Clear")
                clear = button.dictionary();
    ASSERT_NE(clear, nullptr) << dump();
    ASSERT_TRUE(session->clickUntil(*clear, [](const foundation::Value& now) {
        return now["sheet"].isNull();
    })) << dump();
    // These checks do not wait, so the nights must be gone by the time the map has no sheet. The
    // stat folder itself has to remain.
    fs::path stat = session->home() / "Documents" / "stat";
    EXPECT_TRUE(fs::is_directory(stat));
    EXPECT_TRUE(fs::is_empty(stat));
    EXPECT_TRUE(fs::exists(outside / "kept.txt"));

    // The placement test: the replayed movement lights the indicators, which then rest.
    auto isButton = [](std::string text) {
        return [text](const foundation::Dictionary& view) {
            const auto* name = view["name"].string();
            const auto* title = view["text"].string();
            return name && *name == "startButton" && title && *title == text;
        };
    };
    ASSERT_TRUE(click(kindAndText("button", "Calibration"), shows(isButton("Start")))) << dump();
    const std::vector<std::string> resting(5, "placement_1.png");
    EXPECT_EQ(indicatorImages(session->viewMap()), resting);
    ASSERT_TRUE(click(isButton("Start"), shows(isButton("Stop")))) << dump();
    EXPECT_TRUE(session->waitFor([&](const foundation::Value& now) {
        auto images = indicatorImages(now);
        // Two indicators lit in the same map end the wait; maps with fewer are passed over.
        return std::count(images.begin(), images.end(), "placement_3.png") >= 2;
    })) << dump();
    // This has to follow the wait for lit indicators. Before it, the resting state of the start
    // would pass at once and show nothing about coming to rest.
    EXPECT_TRUE(session->waitFor([&](const foundation::Value& now) {
        return indicatorImages(now) == resting;
    })) << dump();
    ASSERT_TRUE(click(isButton("Stop"), shows(isButton("Start")))) << dump();

    // The help page, over the landscape background.
    ASSERT_TRUE(click(kindAndText("button", "Help"), shows(kindAndText("web", "Help")))) << dump();
    EXPECT_NE(findView(session->viewMap(),
                       [](const foundation::Dictionary& view) {
                           const auto* name = view["name"].string();
                           const auto* image = view["image"].string();
                           return name && *name == "backgroundImageView" && image &&
                                  *image == "help_bg_land.jpg";
                       }),
              nullptr)
        << dump();

    // What was chosen is in the settings archive once the program has ended.
    ::kill(session->program().pid(), SIGTERM);
    // Waiting for the exit comes before any file is read, and the status 0 shows that SIGTERM led
    // to an orderly end.
    EXPECT_EQ(session->program().wait(), 0);
    // The archive is decoded in the test's own process, so the classes are registered here before
    // it is read.
    orvelle::registerArchivedClasses();
    auto settings =
        foundation::KeyedUnarchiver::readFile(session->home() / "Documents" / ".Settings.archive");
    ASSERT_TRUE(settings) << settings.error().message();
    // The numbers are the stored forms of the choices made above: 2 for "Sleep watch", 16 for
    // "Low" and 1 for "F".
    EXPECT_EQ((*settings)["AlarmMode"].intValue(), 2);
    EXPECT_EQ((*settings)["AccelerometerAvgLenght"].intValue(), 16);
    EXPECT_EQ((*settings)["WeatherTemperatureUnit"].intValue(), 1);
    EXPECT_EQ((*settings)["Clocks24hMode"].boolean(), clock24);

    // The offers switch is a user default.
    bool found = false;
    // The search goes through the whole folder, so no file name is assumed. Files that cannot be
    // read or lack the key are passed over, and found makes the test fail if none had it.
    for (const auto& entry : fs::directory_iterator(session->home() / "Library" / "Preferences")) {
        auto defaults = foundation::PropertyList::readFile(entry.path());
        // This asks whether the key holds a boolean, not whether it is true, so a stored false
        // gets in as well.
        if (defaults && (*defaults)["SpecialOfferIsOnUserDefaultsKey"].boolean()) {
            found = true;
            EXPECT_EQ((*defaults)["SpecialOfferIsOnUserDefaultsKey"].boolean(), false) << entry.path();
        }
    }
    EXPECT_TRUE(found);
}

} // namespace
