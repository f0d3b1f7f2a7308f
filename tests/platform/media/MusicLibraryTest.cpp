/*
 * Builds small music folders on disk and checks what MusicLibrary reports about them. Songs are
 * listed with their tags and can be looked up by an id computed from the path inside the folder,
 * so a test can work out an id without asking the library. Lookups must follow files that come and
 * go during the library's life. The default folder is checked separately, through environment
 * variables and the XDG user directories file.
 */
#include "platform/media/MusicLibrary.h"

#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>

using media::MusicLibrary;
using namespace media_testing;

TEST(MusicLibraryTest, ListsPlayableSongsWithTagsAndStableIds) {
    testing_support::TemporaryDirectory music;
    writeTaggedSong(music.path() / "Evening/Nocturne.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
                    "Nocturne in Blue", "Ada Quill");
    writeTaggedSong(music.path() / "Rain Song.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Rainfall", "Bo Marsh");
    writeTaggedSong(music.path() / "untagged take.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, nullptr, nullptr);
    // A fourth file that is no song and must not be listed, hence three items below.
    std::ofstream(music.path() / "notes.txt") << "not a song";

    MusicLibrary library(music.path());
    auto items = library.items();
    // An assertion, since the checks below index three items. They also need a settled order; here
    // path order and title order agree.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].path, music.path() / "Evening/Nocturne.flac");
    EXPECT_EQ(items[0].title, "Nocturne in Blue");
    EXPECT_EQ(items[0].artist, "Ada Quill");
    EXPECT_EQ(items[1].title, "Rainfall");
    EXPECT_EQ(items[1].artist, "Bo Marsh");
    // Without a title tag the file name less its extension is used, while a missing artist is an
    // empty string.
    EXPECT_EQ(items[2].title, "untagged take");
    EXPECT_EQ(items[2].artist, "");

    // Ids come from the path inside the folder: the same in another library object, distinct,
    // positive as signed 64-bit numbers.
    EXPECT_EQ(items[0].persistentId, MusicLibrary::persistentIdForPath("Evening/Nocturne.flac"));
    MusicLibrary again(music.path());
    EXPECT_EQ(again.items(), items);
    EXPECT_NE(items[0].persistentId, items[1].persistentId);
    for (auto& item : items)
        EXPECT_GT(std::int64_t(item.persistentId), 0);
}

TEST(MusicLibraryTest, QueriesByIdSeeSongsAddedAndRemoved) {
    testing_support::TemporaryDirectory music;
    writeTaggedSong(music.path() / "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "First", nullptr);
    MusicLibrary library(music.path());
    auto first = MusicLibrary::persistentIdForPath("a.flac");
    ASSERT_TRUE(library.itemWithPersistentId(first));
    EXPECT_EQ(library.itemWithPersistentId(first)->title, "First");

    // Added after the library was made, so the lookup must take in the folder's present state and
    // not a list from construction.
    writeTaggedSong(music.path() / "b.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, nullptr, nullptr);
    auto second = library.itemWithPersistentId(MusicLibrary::persistentIdForPath("b.wav"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->title, "b");

    std::filesystem::remove(music.path() / "a.flac");
    // The id is still a valid value, but with its file gone it finds nothing.
    EXPECT_FALSE(library.itemWithPersistentId(first));
    EXPECT_EQ(library.items().size(), 1u);
    EXPECT_FALSE(library.itemWithPersistentId(42));

    // A folder that does not exist gives an empty list, not an error.
    MusicLibrary missing(music.path() / "nowhere");
    EXPECT_TRUE(missing.items().empty());
}

TEST(MusicLibraryTest, DefaultFolderFollowsTheEnvironmentAndTheXdgUserDirs) {
    testing_support::TemporaryDirectory home;
    std::filesystem::create_directories(home.path() / ".config");
    // Three sources are tried in order of strength: ORVELLE_MUSIC_DIR, then XDG_MUSIC_DIR in
    // user-dirs.dirs, then Music under HOME. The two variables are unset first so that values from
    // the machine running the test cannot decide the result; without XDG_CONFIG_HOME the file is
    // looked for in .config under HOME.
    testing_support::ScopedEnvironment environment;
    environment.set("HOME", home.path().string())
        .set("XDG_CONFIG_HOME", std::nullopt)
        .set("ORVELLE_MUSIC_DIR", std::nullopt);
    EXPECT_EQ(MusicLibrary::defaultFolder(), home.path() / "Music");
    // The parser has to skip the comment and the desktop entry, expand $HOME and keep the spaces
    // in the quoted path.
    std::ofstream(home.path() / ".config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                          << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                          << "XDG_MUSIC_DIR=\"$HOME/Songs and Sounds\"\n";
    EXPECT_EQ(MusicLibrary::defaultFolder(), home.path() / "Songs and Sounds");
    environment.set("ORVELLE_MUSIC_DIR", "/srv/music");
    EXPECT_EQ(MusicLibrary::defaultFolder(), "/srv/music");
}
