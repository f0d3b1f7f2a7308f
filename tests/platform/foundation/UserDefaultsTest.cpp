/*
 * Sets, reads back and saves user defaults, then examines the property list on disk and the lines
 * logged on failure. Most tests use the standard instance under a temporary home, which the
 * fixture resets before and after each one. Changes stay in memory until synchronize() writes
 * them, and the file is read at the first use after a reset. The last test has an instance of its
 * own with an explicit path, to make a write fail and then succeed.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TemporaryHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <thread>

using foundation::Array;
using foundation::Data;
using foundation::Date;
using foundation::Dictionary;
using foundation::PropertyList;
using foundation::UserDefaults;
using foundation::Value;
using testing::HasSubstr;

namespace {

// A fresh home, and a standard instance that reads from it.
class StandardDefaults : public testing::Test {
protected:
    // The home is a member, so it is in place before this body runs, and the reset makes the next
    // use read from it.
    StandardDefaults() { UserDefaults::resetStandardForTesting(); }
    // Runs before the home member is destroyed, so the standard instance lets go of this test's
    // values first.
    ~StandardDefaults() override { UserDefaults::resetStandardForTesting(); }

    std::filesystem::path preferencesFile() const {
        return m_home.path() / "Library/Preferences/org.orvelle.alarm.plist";
    }

    testing_support::TemporaryHome m_home;
};

// An object that can be archived but has no counterpart among the types of a property list.
class Thing : public foundation::Archivable {
    std::string className() const override { return "Thing"; }
    Dictionary encode() const override { return {}; }
};

} // namespace

TEST_F(StandardDefaults, KeepsValuesInTheHomesPreferencesFile) {
    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.path(), preferencesFile());
    defaults.setInteger("KRRunsCounterNumberOfRunsKey", 3);
    defaults.setBool("SpecialOfferIsOnUserDefaultsKey", true);
    defaults.setDouble("Volume", 0.25);
    EXPECT_TRUE(defaults.setObject("KRRunsCounterLastRunDateKey", Value(Date{1000.5})));
    EXPECT_TRUE(defaults.setObject("AppleLanguages", Value(Array{Value("de")})));
    EXPECT_TRUE(defaults.setObject("KRASDeviceInfoKey", Value(Data{1, 2, 3})));
    EXPECT_TRUE(defaults.setObject("facebook_userinfo", Value(Dictionary{{"first_name", "Ada"}})));
    // Nothing above is expected on disk until this call succeeds.
    ASSERT_TRUE(defaults.synchronize());

    struct stat status {};
    ASSERT_EQ(::stat(preferencesFile().c_str(), &status), 0);
    // Only the owner may read and write the file.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    auto stored = PropertyList::readFile(preferencesFile());
    ASSERT_TRUE(stored) << stored.error().message();
    auto bytes = std::ifstream(preferencesFile(), std::ios::binary);
    // The eight header bytes have no terminator, so the string below is built with an explicit
    // length.
    char header[8] = {};
    bytes.read(header, 8);
    EXPECT_EQ(std::string(header, 8), "bplist00");
    // Compares the whole dictionary, so a missing, extra or altered entry fails.
    EXPECT_EQ(*stored, Value(Dictionary{{"KRRunsCounterNumberOfRunsKey", 3},
                                        {"SpecialOfferIsOnUserDefaultsKey", true},
                                        {"Volume", 0.25},
                                        {"KRRunsCounterLastRunDateKey", Date{1000.5}},
                                        {"AppleLanguages", Array{Value("de")}},
                                        {"KRASDeviceInfoKey", Data{1, 2, 3}},
                                        {"facebook_userinfo", Dictionary{{"first_name", "Ada"}}}}));

    // As after a restart: the next use reads the file again.
    UserDefaults::resetStandardForTesting();
    // The reference was taken before the reset and has to remain usable after it.
    EXPECT_EQ(defaults.integerForKey("KRRunsCounterNumberOfRunsKey"), 3);
    EXPECT_EQ(defaults.objectForKey("facebook_userinfo")["first_name"], Value("Ada"));
    EXPECT_EQ(defaults.objectForKey("KRRunsCounterLastRunDateKey"), Value(Date{1000.5}));
}

TEST_F(StandardDefaults, TypedGettersReadLoosely) {
    UserDefaults& defaults = UserDefaults::standard();
    ASSERT_TRUE(defaults.setObject("text", Value("12abc")));
    ASSERT_TRUE(defaults.setObject("yes", Value("YES")));
    defaults.setDouble("real", 2.5);
    defaults.setInteger("count", 5);
    defaults.setBool("flag", true);

    // The leading digits count and the rest is ignored, so 12abc reads as 12.
    EXPECT_EQ(defaults.integerForKey("text"), 12);
    EXPECT_EQ(defaults.doubleForKey("text"), 12.0);
    EXPECT_TRUE(defaults.boolForKey("yes"));
    EXPECT_EQ(defaults.integerForKey("real"), 2);
    EXPECT_EQ(defaults.doubleForKey("count"), 5.0);
    EXPECT_EQ(defaults.integerForKey("flag"), 1);
    EXPECT_EQ(defaults.stringForKey("text"), "12abc");
    EXPECT_EQ(defaults.stringForKey("count"), "5");
    EXPECT_EQ(defaults.stringForKey("real"), "2.5");
    // A true flag turns into the text 1, not a word.
    EXPECT_EQ(defaults.stringForKey("flag"), "1");

    // A missing number reads as 0 and a missing flag as false, like stored ones would; the string
    // and object getters do tell that the key is absent.
    EXPECT_EQ(defaults.integerForKey("absent"), 0);
    EXPECT_FALSE(defaults.boolForKey("absent"));
    EXPECT_EQ(defaults.stringForKey("absent"), std::nullopt);
    EXPECT_TRUE(defaults.objectForKey("absent").isNull());

    ASSERT_TRUE(defaults.setObject("list", Value(Array{Value(1)})));
    // An array is not converted: it reads as if the key had no string or number.
    EXPECT_EQ(defaults.stringForKey("list"), std::nullopt);
    EXPECT_EQ(defaults.integerForKey("list"), 0);

    EXPECT_TRUE(defaults.setObject("count", Value())); // null removes
    EXPECT_TRUE(defaults.objectForKey("count").isNull());
    defaults.removeObjectForKey("flag");
    EXPECT_TRUE(defaults.objectForKey("flag").isNull());
}

TEST_F(StandardDefaults, RefusesValuesAPropertyListCannotHold) {
    UserDefaults& defaults = UserDefaults::standard();
    std::vector<std::string> lines;
    // The capture refers to the vector, which is declared first so that it outlives the capture.
    foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_FALSE(defaults.setObject("object", Value(std::make_shared<Thing>())));
    // A null on its own removes a key, but a null inside an array is refused.
    EXPECT_FALSE(defaults.setObject("nulls", Value(Array{Value()})));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], HasSubstr("user defaults: set \"object\": "));
    EXPECT_TRUE(defaults.objectForKey("object").isNull());

    // The refused values never block writing the others.
    defaults.setInteger("kept", 1);
    ASSERT_TRUE(defaults.synchronize());
    // Comparing the whole file shows that no trace of the refused keys was written.
    EXPECT_EQ(*PropertyList::readFile(preferencesFile()), Value(Dictionary{{"kept", 1}}));
}

TEST_F(StandardDefaults, SynchronizeWritesOnlyWhenSomethingChanged) {
    UserDefaults& defaults = UserDefaults::standard();
    ASSERT_TRUE(defaults.synchronize()); // nothing loaded, nothing to write
    EXPECT_FALSE(std::filesystem::exists(preferencesFile()));

    defaults.setInteger("a", 1);
    ASSERT_TRUE(defaults.synchronize());
    // With the file gone, a later write shows by bringing it back.
    ASSERT_TRUE(std::filesystem::remove(preferencesFile()));

    ASSERT_TRUE(defaults.synchronize());
    defaults.setInteger("a", 1); // the same value again is no change
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_FALSE(std::filesystem::exists(preferencesFile()));

    // Removing the only key is a change, so a file is written again, now holding an empty
    // dictionary.
    defaults.removeObjectForKey("a");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(*PropertyList::readFile(preferencesFile()), Value(Dictionary{}));
}

TEST_F(StandardDefaults, DamagedFileIsLoggedAndCountsAsEmpty) {
    // The text begins like a real binary property list, so the header alone does not give the
    // damage away.
    const std::string truncated = "bplist00 but nothing more";
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"truncated", std::vector<std::uint8_t>(truncated.begin(), truncated.end())},
        {"NUL in a key", testing_support::readFileBytes(
                             testing_support::fixturePath("foundation/nul-in-dictionary-key.bplist"))},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Drops the values of the previous round, so the next use reads the file written below.
        UserDefaults::resetStandardForTesting();
        std::filesystem::create_directories(preferencesFile().parent_path());
        std::ofstream(preferencesFile(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::vector<std::string> lines;
        // Set up before the first use, because the file is loaded, and the damage logged, only
        // when a value is asked for.
        foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });

        UserDefaults& defaults = UserDefaults::standard();
        EXPECT_TRUE(defaults.objectForKey("anything").isNull());
        // One line for the load, which has to name the file and say that it starts empty.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0], HasSubstr(preferencesFile().string()));
        EXPECT_THAT(lines[0], HasSubstr("starting empty"));

        defaults.setBool("fresh", true);
        ASSERT_TRUE(defaults.synchronize());
        // The new value alone replaces the damaged content.
        EXPECT_EQ(*PropertyList::readFile(preferencesFile()), Value(Dictionary{{"fresh", true}}));
    }
}

TEST_F(StandardDefaults, SafeFromManyThreads) {
    UserDefaults& defaults = UserDefaults::standard();
    std::vector<std::thread> threads;
    // Four threads with 50 keys each make the 200 entries counted below. The thread number is
    // captured by value because the loop goes on changing it.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < 50; ++i) {
                std::string key = fmt::format("thread{}-{}", t, i);
                defaults.setInteger(key, i);
                EXPECT_EQ(defaults.integerForKey(key), i);
                // Each thread saves at 0, 10, 20, 30 and 40, so writes to the file overlap with
                // changes made by the others.
                if (i % 10 == 0) {
                    EXPECT_TRUE(defaults.synchronize());
                }
            }
        });
    for (auto& thread : threads)
        thread.join();
    // The last save inside a thread comes at 40, so keys 41 to 49 may still be waiting to be
    // written.
    ASSERT_TRUE(defaults.synchronize());
    auto stored = PropertyList::readFile(preferencesFile());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->dictionary()->size(), 200u);
    EXPECT_EQ((*stored)["thread3-49"], Value(49));
}

TEST(UserDefaults, FailedWriteKeepsTheChangesForLater) {
    testing_support::TemporaryDirectory folder;
    // The parent folder does not exist yet, which makes the first write fail.
    UserDefaults defaults(folder.path() / "missing/prefs.plist");
    defaults.setInteger("a", 1);
    std::vector<std::string> lines;
    {
        // The inner block ends the capture before the second attempt, so the count covers the
        // failed write alone.
        foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
        EXPECT_FALSE(defaults.synchronize());
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("missing/prefs.plist: No such file or directory"));

    std::filesystem::create_directory(folder.path() / "missing");
    // Nothing was set since the failure, so this writes the value only if the failed attempt left
    // it marked as unsaved.
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(*PropertyList::readFile(folder.path() / "missing/prefs.plist"), Value(Dictionary{{"a", 1}}));
}
