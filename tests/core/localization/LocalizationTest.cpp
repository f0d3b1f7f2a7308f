#include "core/localization/Localization.h"

#include "platform/foundation/Bundle.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using orvelle::Localization;

void writeFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A bundle with a shared table and two languages; English has a second table.
class LocalizationTest : public ::testing::Test {
protected:
    LocalizationTest() : m_root(m_folder.path() / "bundle") {
        writeFile(m_root / "Shared.strings", "\"shared\" = \"everywhere\";");
        writeFile(m_root / "en.lproj/Localizable.strings",
                  "\"_Loc_ALARM\" = \"Alarm\"; \"twice\" = \"from Localizable\";");
        writeFile(m_root / "en.lproj/Extra.strings",
                  "\"only_extra\" = \"Extra text\"; \"twice\" = \"from Extra\";");
        writeFile(m_root / "de.lproj/Localizable.strings", "\"_Loc_ALARM\" = \"Wecker\";");
        writeFile(m_root / "de.lproj/Notes.txt", "not a table");
        writeFile(m_root / "Sounds/Hidden.strings", "\"hidden\" = \"not searched\";");
        m_environment.set("LC_ALL", "C.UTF-8");
    }

    testing_support::TemporaryDirectory m_folder;
    std::filesystem::path m_root;
    testing_support::ScopedEnvironment m_environment;
};

TEST_F(LocalizationTest, ListsEveryTableOnceInNameOrderAcrossLanguageFolders) {
    foundation::Bundle bundle(m_root);
    Localization localization(bundle);
    // Root entries first ("Shared.strings" sorts before "de.lproj"), then each language
    // folder in turn; en's "Localizable" is already listed from de.
    EXPECT_EQ(localization.localizationTables(),
              (std::vector<std::string>{"Shared", "Localizable", "Extra"}));
}

TEST_F(LocalizationTest, LooksKeysUpAcrossTablesInTheUsersLanguage) {
    struct Case {
        const char* languages;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"en", "_Loc_ALARM", "Alarm"},
        {"de:en", "_Loc_ALARM", "Wecker"},
        {"en", "only_extra", "Extra text"},     // only in the second table
        {"de:en", "only_extra", "Extra text"},  // de has no such table: English answers
        {"en", "twice", "from Localizable"},    // the first table listed wins
        {"de:en", "shared", "everywhere"},      // the table outside language folders
        {"en", "_Loc_Missing", "_Loc_Missing"}, // no table has it: the key itself
        {"en", "hidden", "hidden"},             // tables below other folders are not searched
        {"en", "", ""},
    };
    for (const auto& c : cases) {
        m_environment.set("LANGUAGE", c.languages);
        foundation::Bundle bundle(m_root);
        Localization localization(bundle);
        EXPECT_EQ(localization.localizationForKey(c.key), c.expected) << c.languages << " " << c.key;
    }
}

TEST_F(LocalizationTest, AddsATableNameOnlyOnce) {
    foundation::Bundle bundle(m_root);
    Localization localization(bundle);
    localization.addLocalizationTable("Extra");
    localization.addLocalizationTable("More");
    EXPECT_EQ(localization.localizationTables(),
              (std::vector<std::string>{"Shared", "Localizable", "Extra", "More"}));
    localization.findLocalizationTables();
    EXPECT_EQ(localization.localizationTables(),
              (std::vector<std::string>{"Shared", "Localizable", "Extra"}));
}

TEST_F(LocalizationTest, ABundleWithoutTablesAnswersKeys) {
    foundation::Bundle bundle(m_folder.path() / "missing");
    Localization localization(bundle);
    EXPECT_TRUE(localization.localizationTables().empty());
    EXPECT_EQ(localization.localizationForKey("_Loc_ALARM"), "_Loc_ALARM");
}

// The program's own bundle has an English text for every key the core looks up.
TEST(ProgramBundleTest, HasEnglishTextsForTheCoresKeys) {
    testing_support::ScopedEnvironment environment;
    environment.set("LANGUAGE", "en").set("LC_ALL", "C.UTF-8");
    foundation::Bundle bundle(testing_support::bundleDirectory());
    Localization localization(bundle);
    for (const char* key :
         {"_Loc_ALARM", "_Loc_NoNetworkAlertCaption", "_Loc_NoNetworkAlertMessage", "SilenceMusicItem"}) {
        std::string text = localization.localizationForKey(key);
        EXPECT_NE(text, key);
        EXPECT_FALSE(text.empty()) << key;
    }
    EXPECT_EQ(localization.localizationForKey("_Loc_ALARM"), "Alarm");
}

} // namespace
