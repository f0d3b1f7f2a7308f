/*
 * Drives the built program through its music tab by synthetic mouse clicks, and judges each step
 * by the view map the program writes. The helpers build small checks on one view, and the test
 * hands these to ProgramSession's waitFor and clickUntil, which poll until a map passes. Each step
 * starts from the screen the one before it left, so their order matters. Two results are read
 * outside the map: the raw samples of SDL's disk audio driver, and the settings archive, which is
 * opened only after the program has ended.
 */
#include "core/settings/ArchivedClasses.h"
#include "core/sound/SoundItemBuildIn.h"
#include "core/sound/SoundItemIpod.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/media/MusicLibrary.h"
#include "tests/e2e/program/ProgramSession.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

using namespace program_e2e;

namespace {

// A cell's text without the list's indent.
std::string cellText(const foundation::Dictionary& view) {
    const auto* text = view["text"].string();
    if (!text)
        return {};
    // For a text that is empty or all spaces find_first_not_of gives npos, and substr would throw
    // on it. The min turns that into the text's size, which yields an empty string.
    return text->substr(std::min(text->find_first_not_of(' '), text->size()));
}

// Matches on the trimmed text, so "  Soft Bells" passes for "Soft Bells". The kind must be "cell",
// which keeps out labels and buttons with the same words.
ViewCheck cell(std::string text) {
    return [text](const foundation::Dictionary& view) {
        const auto* kind = view["kind"].string();
        return kind && *kind == "cell" && cellText(view) == text;
    };
}

// Passes for whichever view carries the checkmark, so it shows that something is chosen but not
// what. Use accessoryIs when the row matters.
ViewCheck checkedCell() {
    return [](const foundation::Dictionary& view) {
        const auto* accessory = view["accessory"].string();
        return accessory && *accessory == "checkmark";
    };
}

ViewCheck withText(std::string kind, std::string text) {
    return [kind, text](const foundation::Dictionary& view) {
        const auto* shown = view["text"].string();
        const auto* is = view["kind"].string();
        return shown && *shown == text && is && *is == kind;
    };
}

// The tag is compared as an optional, so a view whose integer() is empty fails even for the
// default tag 0.
ViewCheck withAction(std::string action, int tag = 0) {
    return [action, tag](const foundation::Dictionary& view) {
        const auto* named = view["action"].string();
        return named && *named == action && view["tag"].integer() == tag;
    };
}

// A missing label and a label without text both give an empty string, so comparing the result with
// a non-empty text also tests that the label is there.
std::string labelText(const foundation::Value& map, const std::string& outlet) {
    const auto* label = findView(map, named(outlet));
    const auto* text = label ? (*label)["text"].string() : nullptr;
    return text ? *text : std::string();
}

// False when no cell has the text, even for the accessory "none": that must stand in the map as a
// word. A row that is not on screen therefore never counts as unchecked.
bool accessoryIs(const foundation::Value& map, const std::string& text, const std::string& accessory) {
    const auto* view = findView(map, cell(text));
    const auto* shown = view ? (*view)["accessory"].string() : nullptr;
    return shown && *shown == accessory;
}

// Whether SDL's disk output, after `from` bytes, holds samples that are not silent (waits up to
// ten seconds for them).
bool soundWrittenAfter(const std::filesystem::path& output, std::uintmax_t from) {
    // The output grows while the program runs, so each attempt opens it afresh and reads again
    // from the same offset. A file that does not exist yet gives no bytes and just costs an
    // attempt.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ifstream file(output, std::ios::binary);
        file.seekg(std::streamoff(from));
        std::array<float, 4096> samples{};
        // The last block is mostly shorter than 16384 bytes: read then fails but gcount is still
        // positive, so the tail is examined too. The next read on the failed stream has a gcount
        // of 0 and ends the loop.
        while (file.read(reinterpret_cast<char*>(samples.data()), sizeof samples) || file.gcount() > 0) {
            const auto count = std::size_t(file.gcount()) / sizeof(float);
            if (media_testing::rms(samples.data(), count) > 0.01)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace

// The music tab in the real window: the lull list, the chooser, an alarm sound chosen and heard,
// a song of the music folder added through the picker, and what the settings archive keeps.
TEST(MusicTabXvfbTest, ChoosesAnAlarmSoundAndAddsASongFromTheMusicFolder) {
    // Declared before the session and so destroyed after it, which keeps the music folder and the
    // audio output in place for the session's whole life.
    testing_support::TemporaryDirectory files;
    const auto music = files.path() / "Music";
    media_testing::writeTaggedSong(music / "Evening Tide.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
                                   "Evening Tide", "Orla Venn");
    const auto output = files.path() / "output.raw";
    // The disk driver replaces the session's own SDL_AUDIODRIVER=dummy and writes the played
    // samples to the file instead of a device.
    ProgramSession session({}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + output.string(),
                                "ORVELLE_MUSIC_DIR=" + music.string()});
    ASSERT_TRUE(session.ok()) << session.error();

    // Tab 1 shows the lull list with its chosen sound.
    ASSERT_TRUE(session.waitFor([](const foundation::Value& now) { return findView(now, tagged(12)); }));
    // The map is a temporary that lives until the whole assertion has been evaluated, so the view
    // found in it stays valid during the click.
    ASSERT_TRUE(
        session.clickUntil(*findView(session.viewMap(), tagged(12)), [](const foundation::Value& now) {
            // All three conditions are tested on the same map, so a half-finished switch of tabs
            // does not pass.
            return now["selectedTab"].integer() == 1 && findView(now, checkedCell()) &&
                   labelText(now, "selectedModeLabel") == "Falling asleep";
        }));

    // The chooser (open in a landscape window) switches to the alarm list.
    auto map = session.viewMap();
    // Tag 12 also belongs to a tab bar button, so the action tells the two apart. If the chooser
    // is already open, a click on "Mode" is left out, since clickUntil always clicks at least
    // once.
    if (!findView(map, withAction("onModeChangeButton:", 12))) {
        ASSERT_TRUE(
            session.clickUntil(*findView(map, withText("button", "Mode")), [](const foundation::Value& now) {
                return findView(now, withAction("onModeChangeButton:", 12));
            }));
        // The earlier map was taken before the chooser opened and lacks its buttons, so the search
        // below needs a new one.
        map = session.viewMap();
    }
    ASSERT_TRUE(session.clickUntil(
        *findView(map, withAction("onModeChangeButton:", 12)), [](const foundation::Value& now) {
            return labelText(now, "selectedModeLabel") == "Waking up" && findView(now, checkedCell());
        }));

    // Another alarm sound takes the checkmark and plays.
    map = session.viewMap();
    // Takes the first of the four names that is on screen without a checkmark. If "A New Day" is
    // the current alarm, "Morning Chimes" is next in line. Clicking the row already checked would
    // pass the later check without any change.
    std::string chosen;
    for (const char* name : {"A New Day", "Morning Chimes", "Sunrise Marimba", "Soft Bells"})
        if (chosen.empty() && accessoryIs(map, name, "none"))
            chosen = name;
    ASSERT_FALSE(chosen.empty()) << "no other alarm sound is on screen";
    std::error_code error;
    // Measured before the click, so that samples written earlier do not count. On failure
    // file_size returns the largest value, which is why the error code decides below and 0 is used
    // instead.
    const auto written = std::filesystem::file_size(output, error);
    ASSERT_TRUE(session.clickUntil(*findView(map, cell(chosen)), [&](const foundation::Value& now) {
        return accessoryIs(now, chosen, "checkmark");
    }));
    EXPECT_TRUE(soundWrittenAfter(output, error ? 0 : written)) << "the chosen sound is not heard";

    // The song comes through the picker into its own section at the top, with the edit button.
    map = session.viewMap();
    // Points into map, which must not be assigned again before the click below is done.
    const auto* add = findView(map, named("addiPodTrackButton"));
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(session.clickUntil(*add, [](const foundation::Value& now) {
        return !now["popover"].isNull() && findView(now, cell("Evening Tide"));
    }));
    ASSERT_TRUE(session.clickUntil(
        *findView(session.viewMap(), cell("Evening Tide")),
        [](const foundation::Value& now) { return accessoryIs(now, "Evening Tide", "checkmark"); }));
    ASSERT_TRUE(session.clickUntil(
        *findView(session.viewMap(), withAction("done")), [](const foundation::Value& now) {
            // The picker showed a cell with the same text, so the popover must be gone before this
            // cell can be taken for the list's own. Section 0 is the top one.
            const auto* song = findView(now, cell("Evening Tide"));
            return now["popover"].isNull() && song && (*song)["section"].integer() == 0 &&
                   findView(now, withText("label", "My Music")) && findView(now, withText("button", "Edit"));
        }));

    ::kill(session.program().pid(), SIGTERM);
    // Waiting for the exit comes before the archive is read, as the settings are saved on the way
    // out.
    ASSERT_EQ(session.program().wait(), 0);
    // The archive holds objects of the program's classes, so these are registered before it is
    // read.
    orvelle::registerArchivedClasses();
    auto archive =
        foundation::KeyedUnarchiver::readFile(session.home() / "Documents" / ".Settings.archive", "data");
    ASSERT_TRUE(archive) << archive.error().message();
    const foundation::Dictionary* saved = archive->dictionary();
    ASSERT_NE(saved, nullptr);
    const std::string alarmId = (*saved)["SelectedAlarmId"].stringValue();
    bool alarmFound = false, songFound = false;
    ASSERT_NE((*saved)["AllSounds"].array(), nullptr);
    for (const auto& entry : *(*saved)["AllSounds"].array()) {
        auto item = entry.objectAs<orvelle::SoundItem>();
        ASSERT_NE(item, nullptr);
        // Only the entry with the selected id can set alarmFound. For "Soft Bells" its sound must
        // be named "rng-Soft Bells.caf".
        if (auto builtIn = std::dynamic_pointer_cast<orvelle::SoundItemBuildIn>(item);
            builtIn && item->soundId() == alarmId)
            alarmFound = builtIn->isSoundItemWithName("rng-" + chosen + ".caf");
        // The last song item in the array decides, and this test adds a single one. The expected
        // id comes from the path within the music folder, so the temporary folder's name plays no
        // part.
        if (auto song = std::dynamic_pointer_cast<orvelle::SoundItemIpod>(item))
            songFound = song->ipodName() == "Evening Tide" &&
                        song->ipodId() == media::MusicLibrary::persistentIdForPath("Evening Tide.flac");
    }
    EXPECT_TRUE(alarmFound) << "SelectedAlarmId " << alarmId << " is not " << chosen;
    EXPECT_TRUE(songFound);
}
