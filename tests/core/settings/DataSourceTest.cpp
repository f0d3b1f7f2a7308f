/*
 * Checks the settings store: a dictionary in memory, its keyed archive on disk, the image cache
 * whose file names are kept in that dictionary, and some static helpers. A store reads the archive
 * when it is constructed, fills missing keys from the defaults it is given, and writes the archive
 * only in saveData. An archive that cannot be read is moved aside and the defaults are used, while
 * a readable one without the expected root key is left where it is. The paths depend on the home
 * folder, so a temporary home has to exist before a store is created.
 */
#include "core/settings/DataSource.h"

#include "core/settings/DefaultSettings.h"
#include "core/sound/SoundItemBuildIn.h"
#include "platform/foundation/ArchiveClassRegistry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace {

using foundation::Array;
using foundation::Data;
using foundation::Date;
using foundation::Dictionary;
using foundation::Value;
using orvelle::DataSource;
using orvelle::DefaultSettings;

// An application object as the settings hold them (sound items).
class TestSoundItem : public foundation::Archivable {
public:
    TestSoundItem(std::string soundId, double volume) : m_soundId(std::move(soundId)), m_volume(volume) {}
    // Has to match the name registered below, since the archive stores this name and the reader
    // uses it to find the function that rebuilds the object.
    std::string className() const override { return "TestSoundItem"; }
    // The two keys are the ones the registered function reads back.
    Dictionary encode() const override { return {{"soundId", m_soundId}, {"volume", m_volume}}; }

private:
    std::string m_soundId;
    double m_volume;
};

// The registry is shared by the process and this runs for each DataSourceTest, so registering the
// same name again has to be harmless.
void registerTestSoundItem() {
    foundation::ArchiveClassRegistry::shared().registerClass(
        "TestSoundItem",
        [](const Dictionary& fields) -> foundation::Result<std::shared_ptr<foundation::Archivable>> {
            return std::shared_ptr<foundation::Archivable>(std::make_shared<TestSoundItem>(
                fields["soundId"].stringValue(), fields["volume"].doubleValue()));
        });
}

// Replaces what the file held before. The parent folder has to exist already.
void writeBytes(const std::filesystem::path& path, const Data& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A missing or empty file gives an empty string.
std::string readText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// If stat fails, the test is marked as failed and the zeroed structure gives mode 0.
unsigned fileMode(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

Dictionary defaultsOnly() {
    Dictionary expected;
    // The same list as in the fixture's m_defaults, so the result equals what a store fills in by
    // itself. The two have to change together.
    DefaultSettings::initDefaultData(expected, {0, 1, 2, 3});
    return expected;
}

// One value of each kind the archive has to carry: integers, fractions, a boolean, text beyond
// ASCII, a date with half a second, bytes including 0 and 255, objects, and nested and empty
// containers. Three of the keys also exist in the defaults, and the size check in the round-trip
// test counts on that number.
Dictionary richSettings() {
    return {
        {"WakeUpTime", 395},
        {"AccelerometerNoMotionTheshold", 0.125},
        {"TouchSounds", false},
        {"SelectedAlarmId", "rng-A New Day \xE2\x98\x80"},
        {"LastNight", Date{757382400.5}},
        {"Blob", Data{0, 1, 2, 255}},
        {"AllSounds",
         Array{Value(std::make_shared<TestSoundItem>("silence", 0.0)),
               Value(std::make_shared<TestSoundItem>("rng-Birds", 0.75)), Value(Array{1, "two", 3.5}),
               Value(Dictionary{{"nested", Dictionary{{"deeper", Array{}}}}})}},
        {"CachedImageFileNames", Dictionary{{"skin-1", "aZ09aZ09aZ.png"}, {"skin-2", "bY18bY18bY@2x.png"}}},
        {"Empty", Dictionary{}},
    };
}

class DataSourceTest : public ::testing::Test {
protected:
    DataSourceTest() {
        // richSettings holds TestSoundItem objects, which can only be read back once their class
        // is registered.
        registerTestSoundItem();
        foundation::UserDefaults::resetStandardForTesting();
    }
    ~DataSourceTest() override { foundation::UserDefaults::resetStandardForTesting(); }

    std::filesystem::path archive() const { return DataSource::archivePath(); }
    std::filesystem::path damaged() const {
        return archive().parent_path() / DataSource::damagedArchiveFileName;
    }

    // Declared before anything that depends on the home folder, so that it is in place when the
    // constructor's body resets the defaults.
    testing_support::TemporaryHome m_home;
    DefaultSettings m_defaults{{0, 1, 2, 3}};
};

TEST_F(DataSourceTest, FirstLaunchHoldsExactlyTheDefaults) {
    DataSource store(&m_defaults);
    EXPECT_EQ(store.settingsData().snapshot(), defaultsOnly());
    EXPECT_EQ(DataSource::archivePath(), m_home.path() / "Documents" / ".Settings.archive");
    EXPECT_FALSE(std::filesystem::exists(archive())); // nothing is written until saveData
    // Defaults are optional: without them and without an archive the store starts empty.
    DataSource bare(nullptr);
    EXPECT_TRUE(bare.settingsData().snapshot().empty());
}

TEST_F(DataSourceTest, SavedSettingsComeBackWhole) {
    {
        DataSource store(nullptr);
        store.settingsData().replace(richSettings());
        ASSERT_TRUE(store.saveData());
    }
    EXPECT_EQ(fileMode(archive()), 0600u);
    DataSource loaded(&m_defaults);
    Dictionary settings = loaded.settingsData().snapshot();
    for (const auto& [key, value] : richSettings())
        EXPECT_EQ(settings[key], value) << key;
    // Stored values win over defaults; missing defaults follow the stored keys.
    EXPECT_EQ(settings["WakeUpTime"], Value(395));
    // richSettings has no such key, so this value comes from the defaults.
    EXPECT_EQ(settings["MusicDuration"], Value(20));
    EXPECT_EQ(settings.keys().front(), "WakeUpTime");
    // The three keys present on both sides are counted once.
    EXPECT_EQ(settings.size(), richSettings().size() + defaultsOnly().size() - 3);
    // Index 1 is the "rng-Birds" item. The cast shows that it came back as an object of its class
    // and not as a plain dictionary.
    auto sound = settings["AllSounds"].array()->at(1).objectAs<TestSoundItem>();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->encode()["volume"], Value(0.75));
}

// The store registers the system's own archived classes itself before reading, so that a
// program that never touched the sound items still reads an archive holding them.
TEST_F(DataSourceTest, AnArchiveOfSoundItemsReadsWithoutRegisteringThemFirst) {
    auto alarm = orvelle::SoundItemBuildIn::SoundItemWithName("rng-A New Day.caf");
    Dictionary written{{"AllSounds", Array{Value(alarm)}}};
    // Written with the archiver directly, under "data", the root key the store looks for.
    ASSERT_TRUE(foundation::KeyedArchiver::writeFile(Value(written), archive(), "data", 0600));
    DataSource loaded(nullptr);
    auto sound =
        loaded.settingsData().snapshot()["AllSounds"].array()->at(0).objectAs<orvelle::SoundItemBuildIn>();
    ASSERT_NE(sound, nullptr);
    // The two are different objects, so their encoded fields are compared.
    EXPECT_EQ(sound->encode(), alarm->encode());
    EXPECT_FALSE(std::filesystem::exists(damaged()));
}

// The archive is a standard keyed archive: the platform's property-list tool reads it, and
// what that tool writes back reads here as the same settings.
TEST_F(DataSourceTest, TheArchiveIsAStandardKeyedArchive) {
    DataSource store(nullptr);
    store.settingsData().replace(richSettings());
    ASSERT_TRUE(store.saveData());
    auto xml = m_home.path() / "archive.xml";
    auto binary = m_home.path() / "archive.bin";
    // The command goes through a shell, so the paths are quoted to keep one with spaces in one
    // piece.
    std::string toXml = "plistutil -f xml -i '" + archive().string() + "' -o '" + xml.string() + "'";
    std::string toBinary = "plistutil -f bin -i '" + xml.string() + "' -o '" + binary.string() + "'";
    ASSERT_EQ(std::system(toXml.c_str()), 0) << "plistutil (Debian libplist-utils) must be installed";
    ASSERT_EQ(std::system(toBinary.c_str()), 0);
    // The first eight bytes of a binary property list, so the store writes the binary form and not
    // XML.
    EXPECT_EQ(readText(archive()).substr(0, 8), "bplist00");

    std::string text = readText(xml);
    for (const char* part :
         {"<key>$archiver</key>", "<string>NSKeyedArchiver</string>", "<key>$version</key>",
          "<integer>100000</integer>", "<key>$top</key>", "<key>data</key>", "<key>CF$UID</key>",
          "<string>NSMutableDictionary</string>", "<string>NSMutableArray</string>",
          "<string>NSDate</string>", "<string>TestSoundItem</string>",
          "<string>AccelerometerNoMotionTheshold</string>"})
        EXPECT_NE(text.find(part), std::string::npos) << part;

    // The XML copy and the binary copy made from it both have to give the original settings. The
    // sound items are new objects each time, so the comparison has to go by content.
    for (const auto& file : {xml, binary}) {
        auto root = foundation::KeyedUnarchiver::readFile(file, "data");
        ASSERT_TRUE(root) << root.error().message();
        EXPECT_EQ(*root, Value(richSettings())) << file;
    }
}

TEST_F(DataSourceTest, AnArchiveWithoutTheRootKeyLeavesTheDefaults) {
    // A well-formed archive, but its root is stored under "settings" and not "data". It counts as
    // holding no settings, not as damaged, so it is not moved aside.
    ASSERT_TRUE(
        foundation::KeyedArchiver::writeFile(Value(Dictionary{{"WakeUpTime", 300}}), archive(), "settings"));
    DataSource store(&m_defaults);
    EXPECT_EQ(store.settingsData().snapshot(), defaultsOnly());
    EXPECT_FALSE(std::filesystem::exists(damaged()));

    // A foreign keyed archive whose root key is "root".
    std::filesystem::copy_file(
        testing_support::fixturePath("keyed-archive/foundation-NSKeyedUnarchiver-ArrayTest.plist"), archive(),
        std::filesystem::copy_options::overwrite_existing);
    DataSource foreign(&m_defaults);
    EXPECT_EQ(foreign.settingsData().snapshot(), defaultsOnly());
}

// A foreign archive with its root key renamed to the settings' key.
Data foreignArchiveUnderDataKey(const char* fixture) {
    auto archive = foundation::PropertyList::readFile(
        testing_support::fixturePath(std::string("keyed-archive/") + fixture));
    // A failed ASSERT returns without a value, which a function returning Data does not allow. The
    // test for a null top below ends the work instead.
    EXPECT_TRUE(archive) << fixture;
    Dictionary* top = archive ? archive->dictionary()->find("$top")->dictionary() : nullptr;
    if (!top)
        return {};
    // top points into the archive just read, so these edits change the tree that is written out
    // below. The value has to be copied before its old key is erased.
    top->set("data", (*top)["root"]);
    top->erase("root");
    return foundation::PropertyList::write(*archive, foundation::PropertyList::Format::Binary)
        .value_or(Data{});
}

TEST_F(DataSourceTest, ADamagedArchiveIsKeptAsideAndNeverOverwritten) {
    registerTestSoundItem();
    Data ours;
    {
        // A real archive is saved first, so that the truncated cases below are cut from genuine
        // bytes.
        DataSource store(nullptr);
        store.settingsData().replace(richSettings());
        ASSERT_TRUE(store.saveData());
        ours = testing_support::readFileBytes(archive());
    }
    // The cases fail at different stages. A binary property list ends in a 32-byte trailer, so
    // cutting 10 bytes leaves the contents whole but the trailer incomplete. The renamed foreign
    // archives get past the root key and fail on what lies under it.
    std::vector<std::pair<std::string, Data>> cases = {
        {"truncated", Data(ours.begin(), ours.begin() + ours.size() / 2)},
        {"cut before its trailer", Data(ours.begin(), ours.end() - 10)},
        {"empty", Data{}},
        {"text", Data{'h', 'e', 'l', 'l', 'o'}},
        {"unknown class", foreignArchiveUnderDataKey("foundation-NSKeyedUnarchiver-NotificationTest.plist")},
        {"value class", foreignArchiveUnderDataKey("foundation-NSKeyedUnarchiver-ConcreteValueTest.plist")},
        {"root not a dictionary", foreignArchiveUnderDataKey("foundation-NSKeyedUnarchiver-ArrayTest.plist")},
    };
    for (const char* fixture :
         {"plist/dd-plist-crash-285445a01ae3beca818dfeb6321f4a158eee06bf",
          "plist/dd-plist-crash-46eba622b71650b28219a056a63923980631fcd3",
          "plist/dd-plist-crash-879b2aa019cdded912f0374d67c4ab1efba34129",
          "plist/dd-plist-github-issue73-4.plist", "plist/libplist-recursion.bplist",
          "plist/libplist-malformed_dict.bplist", "plist/rust-plist-binary_circular_array.plist",
          "plist/rust-plist-binary_zero_offset_size.plist", "plist/rust-plist-xml_error.plist",
          "plist/rust-plist-binary.plist", "foundation/nul-in-dictionary-key.bplist"})
        cases.emplace_back(fixture, testing_support::readFileBytes(testing_support::fixturePath(fixture)));

    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // With an earlier damaged file still there, the new one would be given a numbered name and
        // the checks below would read the old bytes.
        std::filesystem::remove(damaged());
        writeBytes(archive(), bytes);
        std::vector<std::string> logged;
        // Declared after the list its callback fills, so the capture ends before the list is
        // destroyed.
        foundation::LogCapture capture([&](std::string_view line) { logged.emplace_back(line); });

        DataSource store(&m_defaults);
        EXPECT_EQ(store.settingsData().snapshot(), defaultsOnly());
        // The file is moved, not copied: it is gone from its old place and its bytes are unchanged
        // under the new name.
        EXPECT_FALSE(std::filesystem::exists(archive()));
        ASSERT_TRUE(std::filesystem::exists(damaged()));
        EXPECT_EQ(testing_support::readFileBytes(damaged()), bytes);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(".Settings.archive.bad"), std::string::npos) << logged[0];

        // The next save writes a fresh archive beside the damaged one.
        ASSERT_TRUE(store.saveData());
        EXPECT_EQ(testing_support::readFileBytes(damaged()), bytes);
        // This store gets no defaults, so whatever it holds must come from the archive just saved.
        DataSource again(nullptr);
        EXPECT_EQ(again.settingsData().snapshot(), defaultsOnly());
    }
}

TEST_F(DataSourceTest, EveryDamagedArchiveIsKept) {
    const std::vector<std::string> names = {".Settings.archive.bad", ".Settings.archive.bad.1",
                                            ".Settings.archive.bad.2"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last byte differs in each round, from "damaged0" to "damaged2", so the final loop
        // can tell which file ended up under which name.
        Data bytes = {'d', 'a', 'm', 'a', 'g', 'e', 'd', std::uint8_t('0' + i)};
        writeBytes(archive(), bytes);
        DataSource store(&m_defaults);
        EXPECT_EQ(store.settingsData().snapshot(), defaultsOnly());
        EXPECT_FALSE(std::filesystem::exists(archive()));
        // Leaves a good archive behind, which the next round overwrites with damaged bytes.
        ASSERT_TRUE(store.saveData());
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        Data expected = {'d', 'a', 'm', 'a', 'g', 'e', 'd', std::uint8_t('0' + i)};
        EXPECT_EQ(testing_support::readFileBytes(archive().parent_path() / names[i]), expected);
    }
}

TEST_F(DataSourceTest, ASaveThatFailsSaysWhyAndKeepsTheOldArchive) {
    DataSource store(nullptr);
    store.settingsData().setObject("WakeUpTime", 300);
    ASSERT_TRUE(store.saveData());
    Data before = testing_support::readFileBytes(archive());

    // An object that contains itself cannot be archived.
    class Loop : public foundation::Archivable {
    public:
        std::string className() const override { return "Loop"; }
        // Encoding the object yields the object itself again, so following it would never end.
        Dictionary encode() const override { return {{"self", Value(m_self.lock())}}; }
        // Weak, so that the object does not keep itself alive.
        std::weak_ptr<Loop> m_self;
    };
    auto loop = std::make_shared<Loop>();
    loop->m_self = loop;
    store.settingsData().setObject("Loop", Value(std::shared_ptr<foundation::Archivable>(loop)));
    auto saved = store.saveData();
    ASSERT_FALSE(saved);
    // rfind with position 0 only matches at the start, so this tests the message's prefix.
    EXPECT_EQ(saved.error().message().rfind("save settings", 0), 0u) << saved.error().message();
    EXPECT_EQ(testing_support::readFileBytes(archive()), before);
    // The store still holds the object. With the link cleared, encoding it again would reach null
    // and not itself.
    loop->m_self.reset();
}

class ImageCacheTest : public ::testing::Test {
protected:
    std::filesystem::path tmp() const { return m_home.path() / "tmp"; }
    // The cache keeps its file names in the settings, as a dictionary from image key to name, so
    // the tests can look them up there.
    std::string fileNameOf(std::string_view key) const {
        return m_store.settingsData().objectForKey("CachedImageFileNames")[key].stringValue();
    }

    testing_support::TemporaryHome m_home;
    // Mutable so that the const fileNameOf can reach the settings. It comes after m_home because
    // its constructor already looks for an archive in the home folder.
    mutable DataSource m_store{nullptr};
};

TEST_F(ImageCacheTest, CachedImagesGetTheirOwnFilesAndComeBackFromThem) {
    auto plain = ui::Image::blank(3, 2, 1.0);
    auto retina = ui::Image::blank(6, 4, 2.0);
    m_store.cacheImage(plain, "skin-1");
    m_store.cacheImage(retina, "skin-2");
    EXPECT_EQ(m_store.cachedImageForKey("skin-1"), plain); // from memory

    std::string plainName = fileNameOf("skin-1"), retinaName = fileNameOf("skin-2");
    EXPECT_NE(plainName, retinaName);
    EXPECT_EQ(plainName.size(), 14u); // 10 random characters and ".png"
    EXPECT_TRUE(plainName.ends_with(".png"));
    EXPECT_FALSE(plainName.ends_with("@2x.png"));
    // Ten random characters and the seven of "@2x.png".
    EXPECT_EQ(retinaName.size(), 17u);
    EXPECT_TRUE(retinaName.ends_with("@2x.png"));
    EXPECT_TRUE(m_store.haveTempNameForCachedImage(retinaName));
    EXPECT_FALSE(m_store.haveTempNameForCachedImage("other.png"));
    EXPECT_EQ(testing_support::readFileBytes(tmp() / retinaName), *retina->pngData());

    // Images that only the cache holds leave memory; the files bring them back.
    plain.reset();
    m_store.clearImageCache();
    EXPECT_EQ(m_store.cachedImageForKey("skin-2"), retina); // still held outside the cache
    auto reloaded = m_store.cachedImageForKey("skin-1");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->pixelWidth(), 3);
    // The scale follows the file name: 1 without "@2x", and 2 for the other image when the second
    // store loads it below.
    EXPECT_EQ(reloaded->scale(), 1.0);

    // The names are settings: after a save, another store finds the files.
    ASSERT_TRUE(m_store.saveData());
    DataSource next(nullptr);
    auto again = next.cachedImageForKey("skin-2");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->scale(), 2.0);
    EXPECT_EQ(*again->pngData(), *retina->pngData());
}

TEST_F(ImageCacheTest, AKeyWhoseFileHasGoneIsForgotten) {
    m_store.cacheImage(ui::Image::blank(2, 2), "photo");
    std::string name = fileNameOf("photo");
    // The image was passed in as a temporary, so nothing else holds it and the next lookup has to
    // go to the file.
    m_store.clearImageCache();
    std::filesystem::remove(tmp() / name);
    EXPECT_EQ(m_store.cachedImageForKey("photo"), nullptr);
    // The failed lookup also removed the stored name, so the key is not tried again.
    EXPECT_FALSE(m_store.settingsData().objectForKey("CachedImageFileNames").dictionary()->contains("photo"));
    EXPECT_EQ(m_store.cachedImageForKey("never cached"), nullptr);
}

TEST_F(ImageCacheTest, RemovingAKeyDeletesItsFile) {
    auto image = ui::Image::blank(2, 2);
    m_store.cacheImage(image, "photo");
    // The same image under a second key has its own file and entry, which have to survive the
    // removal of the first.
    m_store.cacheImage(image, "other");
    std::string name = fileNameOf("photo");
    ASSERT_TRUE(std::filesystem::exists(tmp() / name));
    m_store.removeCachedImageForKey("photo");
    EXPECT_FALSE(std::filesystem::exists(tmp() / name));
    EXPECT_FALSE(m_store.haveTempNameForCachedImage(name));
    EXPECT_EQ(m_store.cachedImageForKey("photo"), nullptr);
    EXPECT_EQ(m_store.cachedImageForKey("other"), image);
    m_store.removeCachedImageForKey("never cached");
}

// The names come from the archive: one that leads out of the temporary folder is neither
// read nor deleted.
TEST_F(ImageCacheTest, StoredNamesNeverLeadOutOfTheTemporaryFolder) {
    auto outside = m_home.path() / "Documents" / "keep.png";
    ASSERT_TRUE(ui::Image::blank(2, 2)->writePng(outside));
    // Four ways to leave the folder or miss a file in it: climbing out, an absolute path, which
    // replaces the folder when the two are joined, the parent itself, and an empty name, which
    // joins to the folder itself.
    for (const std::string& name :
         {std::string("../Documents/keep.png"), outside.string(), std::string(".."), std::string("")}) {
        SCOPED_TRACE(name);
        m_store.settingsData().setObject("CachedImageFileNames", Dictionary{{"evil", name}});
        EXPECT_EQ(m_store.cachedImageForKey("evil"), nullptr);
        EXPECT_TRUE(std::filesystem::exists(outside));
        // Stored again because the lookup above may have dropped the entry, and the removal needs
        // a name to work on.
        m_store.settingsData().setObject("CachedImageFileNames", Dictionary{{"evil", name}});
        m_store.removeCachedImageForKey("evil");
        EXPECT_TRUE(std::filesystem::exists(outside));
    }
    m_store.settingsData().setObject("CachedImageFileNames", "not a dictionary");
    EXPECT_EQ(m_store.cachedImageForKey("evil"), nullptr);
    // Caching an image replaces the value of the wrong type with a usable dictionary.
    m_store.cacheImage(ui::Image::blank(2, 2), "fresh");
    EXPECT_TRUE(std::filesystem::exists(tmp() / fileNameOf("fresh")));
}

TEST(DataSourceTempNamesTest, ADownloadsPathStaysTheSameUntilReset) {
    testing_support::TemporaryHome home;
    foundation::UserDefaults::resetStandardForTesting();
    auto first = DataSource::tempFileNameForItunesId("com.orvelle.pack.birds");
    EXPECT_EQ(first.parent_path(), home.path() / "tmp");
    // 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(first.filename().string().size(), 36u); // a UUID
    EXPECT_EQ(DataSource::tempFileNameForItunesId("com.orvelle.pack.birds"), first);
    auto package = DataSource::tempFileNameForMusicPackageID("bonus-7");
    EXPECT_NE(package, first);
    EXPECT_EQ(DataSource::tempFileNameForMusicPackageID("bonus-7"), package);

    // The paths are kept on disk at once.
    foundation::UserDefaults::resetStandardForTesting();
    EXPECT_EQ(DataSource::tempFileNameForItunesId("com.orvelle.pack.birds"), first);

    DataSource::resetFilePathForItunesId("com.orvelle.pack.birds");
    auto fresh = DataSource::tempFileNameForItunesId("com.orvelle.pack.birds");
    EXPECT_NE(fresh, first);
    // Resetting one identifier leaves the paths of the others as they were.
    EXPECT_EQ(DataSource::tempFileNameForMusicPackageID("bonus-7"), package);
    // Done while the temporary home still exists, so that later tests do not inherit these
    // defaults.
    foundation::UserDefaults::resetStandardForTesting();
}

TEST(SettingsDataTest, ReadsGiveCopiesAndNullRemoves) {
    orvelle::SettingsData data(Dictionary{{"AlarmMode", 1}, {"Names", Array{"a"}}});
    Value names = data.objectForKey("Names");
    // This changes only the copy that the read returned, so the stored array keeps its single
    // element.
    names.array()->push_back("b");
    EXPECT_EQ(data.objectForKey("Names"), Value(Array{"a"}));
    EXPECT_EQ(data.integerForKey("AlarmMode"), 1);
    EXPECT_EQ(data.integerForKey("Missing"), 0);
    // The stored number is not turned into text: asking for a string gives an empty one.
    EXPECT_EQ(data.stringForKey("AlarmMode"), "");
    // Storing a null value removes the key.
    data.setObject("AlarmMode", Value());
    EXPECT_FALSE(data.contains("AlarmMode"));
    // modify hands out the stored dictionary itself, which allows a nested array to be changed in
    // place.
    data.modify([](Dictionary& values) { values.find("Names")->array()->push_back("c"); });
    EXPECT_EQ(data.objectForKey("Names"), Value(Array{"a", "c"}));
}

// The engine's threads read while the main thread writes.
TEST(SettingsDataTest, ReadersOnOtherThreadsSeeWholeValues) {
    // The number always equals the length of the array, here 0 and 0. A reader that finds them
    // different has seen a half-finished change.
    orvelle::SettingsData data(Dictionary{{"WakeUpTime", 0}, {"Names", Array{}}});
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            while (!done) {
                // Both values are taken from one snapshot. Two separate reads could fall on either
                // side of a change and differ without any fault.
                Dictionary copy = data.snapshot();
                const Array* names = copy["Names"].array();
                if (!names || std::int64_t(names->size()) != copy["WakeUpTime"].intValue())
                    ++torn;
                (void)data.doubleForKey("WakeUpTime");
            }
        });
    for (int n = 1; n <= 2000; ++n)
        data.modify([&](Dictionary& values) {
            // Between these two lines the rule is broken: at n = 5 there are five names while the
            // number is still 4. Both belong in one modify call so that no reader sees that state.
            values.find("Names")->array()->push_back(std::to_string(n));
            values.set("WakeUpTime", n);
        });
    // Has to come before the joins, since the readers loop until it is set.
    done = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(data.integerForKey("WakeUpTime"), 2000);
}

TEST(DataSourceToolsTest, RandomStringsAndTemporaryNames) {
    testing_support::TemporaryHome home;
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string text = DataSource::randomString();
        ASSERT_EQ(text.size(), 10u);
        EXPECT_EQ(text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
                  std::string::npos);
        seen.insert(text);
    }
    // 62 possible characters in ten places give about 8.4e17 strings, so a repeat among the 19900
    // pairs drawn here is practically impossible.
    EXPECT_EQ(seen.size(), 200u);
    auto path = DataSource::tempFileName();
    EXPECT_EQ(path.parent_path(), home.path() / "tmp");
    // Only a name is made up; creating the file is left to the caller.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(path.filename().string().size(), 10u);
}

TEST(DataSourceToolsTest, TheActivityCounterGoesBelowZeroWithoutShowing) {
    // The count is shared by the process, so this test relies on the others leaving it at zero, as
    // it does itself.
    ASSERT_EQ(DataSource::activityIndicatorCount(), 0);
    DataSource::stopActivityIndicator();
    EXPECT_EQ(DataSource::activityIndicatorCount(), -1);
    // The indicator shows only while the count is above zero. The steps below take it from -1 to
    // 0, still hidden, then to 2 and 1, visible, and back to 0, hidden.
    EXPECT_FALSE(DataSource::isActivityIndicatorVisible());
    DataSource::startActivityIndicator();
    EXPECT_EQ(DataSource::activityIndicatorCount(), 0);
    EXPECT_FALSE(DataSource::isActivityIndicatorVisible());
    DataSource::startActivityIndicator();
    DataSource::startActivityIndicator();
    EXPECT_TRUE(DataSource::isActivityIndicatorVisible());
    DataSource::stopActivityIndicator();
    EXPECT_TRUE(DataSource::isActivityIndicatorVisible());
    DataSource::stopActivityIndicator();
    EXPECT_FALSE(DataSource::isActivityIndicatorVisible());
    EXPECT_EQ(DataSource::activityIndicatorCount(), 0);
}

} // namespace
