/*
 * Runs the song picker against real audio files in a temporary folder, driving its table and
 * buttons directly. A test writes its files first, then calls view(), after which items() and the
 * table show the folder's songs. Taps go in through didSelectRow, rows are read back as cells, and
 * whatever Done or Cancel hands over lands in a recording delegate. The order matters: files
 * written after view() are not covered by these checks.
 */
#include "platform/media/picker/MediaPickerController.h"

#include "platform/media/MusicLibrary.h"
#include "platform/media/picker/MediaPickerControllerDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

constexpr int kWav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kFlac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;

// Notes what the picker hands over.
class RecordingDelegate : public media::MediaPickerControllerDelegate {
public:
    void mediaPickerDidPickMediaItems(media::MediaPickerController&,
                                      const std::vector<media::MediaItem>& items) override {
        // One entry is added per call, even when the list is empty, so picks.size() counts the
        // hand-overs and an empty selection can be told from no call.
        picks.push_back(items);
    }
    void mediaPickerDidCancel(media::MediaPickerController&) override { ++cancels; }

    std::vector<std::vector<media::MediaItem>> picks;
    int cancels = 0;
};

std::vector<std::string> titles(const std::vector<media::MediaItem>& items) {
    std::vector<std::string> shown;
    for (const auto& item : items)
        shown.push_back(item.title);
    return shown;
}

class MediaPickerControllerTest : public ::testing::Test {
protected:
    MediaPickerControllerTest() { picker.setDelegate(&delegate); }
    ~MediaPickerControllerTest() override { picker.setDelegate(nullptr); }

    std::shared_ptr<ui::TableViewCell> cell(int row) {
        return picker.cellForRow(*picker.tableView(), {0, row});
    }
    void tap(int row) { picker.didSelectRow(*picker.tableView(), {0, row}); }

    // Declaration order counts here: the library takes its path from the folder and the picker
    // takes the library. Destruction runs in reverse, so the picker goes first and the folder
    // last.
    testing_support::TemporaryDirectory music;
    media::MusicLibrary library{music.path()};
    RecordingDelegate delegate;
    media::MediaPickerController picker{library};
};

// The expected order ignores case and falls back on the artist: "lullaby" by Ada Quill comes
// before "Lullaby" by Zed Moor, although its file, d.flac, sorts after b/c.flac.
TEST_F(MediaPickerControllerTest, ListsSongsByTitleWithTheirArtistAndTextMadeSafe) {
    // Paths sort otherwise than titles; two songs share a title and differ by artist; an
    // untagged file whose name is not UTF-8 is titled by its name.
    using media_testing::writeTaggedSong;
    writeTaggedSong(music.path() / "a.flac", kFlac, "zephyr", "Ola Brent");
    writeTaggedSong(music.path() / "b/c.flac", kFlac, "Lullaby", "Zed Moor");
    writeTaggedSong(music.path() / "d.flac", kFlac, "lullaby", "Ada Quill");
    // The byte 0xFF can't occur in UTF-8, so the shown title has U+FFFD in its place. The null
    // title and artist leave the file without tags.
    writeTaggedSong(music.path() / "Night\xff.wav", kWav, nullptr, nullptr);
    picker.view();

    ASSERT_EQ(picker.tableView()->numberOfRows(0), 4);
    EXPECT_EQ(titles(picker.items()),
              (std::vector<std::string>{"lullaby", "Lullaby", "Night\uFFFD", "zephyr"}));
    EXPECT_EQ(cell(0)->textLabel().text(), "lullaby");
    EXPECT_EQ(cell(0)->detailTextLabel().text(), "Ada Quill");
    EXPECT_EQ(cell(1)->detailTextLabel().text(), "Zed Moor");
    EXPECT_EQ(cell(2)->textLabel().text(), "Night\uFFFD");
    EXPECT_EQ(cell(2)->textLabel().lineBreakMode(), ui::LineBreakMode::TruncateTail);
    // The id stays the file's own, whatever is shown.
    EXPECT_EQ(picker.items()[2].persistentId, media::MusicLibrary::persistentIdForPath("Night\xff.wav"));
}

TEST_F(MediaPickerControllerTest, ATapTogglesARowAndDoneHandsOverTheCheckedSongs) {
    using media_testing::writeTaggedSong;
    for (const char* title : {"One", "Three", "Two"})
        writeTaggedSong(music.path() / (std::string(title) + ".wav"), kWav, title, "");
    picker.view();
    ASSERT_EQ(titles(picker.items()), (std::vector<std::string>{"One", "Three", "Two"}));

    // Rows 2 and 0 end up checked, in that order, while row 1 is tapped twice and ends unchecked.
    // The hand-over must follow the list, "One" then "Two", not the order of the taps.
    tap(2);
    tap(0);
    tap(1);
    tap(1); // unchecked again
    EXPECT_EQ(cell(0)->accessoryType(), ui::TableViewCellAccessory::Checkmark);
    EXPECT_EQ(cell(1)->accessoryType(), ui::TableViewCellAccessory::None);
    EXPECT_TRUE(picker.isChecked(2));

    picker.doneButton()->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_EQ(delegate.picks.size(), 1u);
    EXPECT_EQ(titles(delegate.picks[0]), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(delegate.picks[0][1].path, music.path() / "Two.wav");
    EXPECT_EQ(delegate.cancels, 0);

    // Cancel still reports after Done, and adds no second pick.
    picker.cancelButton()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(delegate.cancels, 1);
    EXPECT_EQ(delegate.picks.size(), 1u);
}

TEST_F(MediaPickerControllerTest, ListsTheFolderAsItIsWhenOpened) {
    using media_testing::writeTaggedSong;
    writeTaggedSong(music.path() / "old.wav", kWav, nullptr, nullptr);
    ASSERT_EQ(library.items().size(), 1u); // the library has read the folder already
    // The swap comes after the library's first read, so a picker that relied on that earlier
    // result would list "old" instead of "new".
    std::filesystem::remove(music.path() / "old.wav");
    writeTaggedSong(music.path() / "new.wav", kWav, nullptr, nullptr);
    picker.view();
    EXPECT_EQ(titles(picker.items()), std::vector<std::string>{"new"});
}

TEST_F(MediaPickerControllerTest, AnEmptyOrMissingLibraryShowsAnEmptyListAndDoneHandsOverNothing) {
    media::MusicLibrary missing(music.path() / "absent");
    media::MediaPickerController empty(missing);
    empty.setDelegate(&delegate);
    empty.view();
    EXPECT_EQ(empty.tableView()->numberOfRows(0), 0);
    empty.done();
    ASSERT_EQ(delegate.picks.size(), 1u);
    // Done with nothing checked still calls the delegate once, with an empty list, and isn't
    // turned into a cancel.
    EXPECT_TRUE(delegate.picks[0].empty());
    empty.setDelegate(nullptr);
}

} // namespace
