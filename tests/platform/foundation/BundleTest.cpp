/*
 * Exercises resource lookup, localization choice, string tables and bundle information against
 * real files. The fixture writes a small bundle into a temporary folder and sets the language
 * variables, so its tests start from the same tree with German preferred over English. Several
 * tests then change that state while the same Bundle lives on, by rewriting files, deleting the
 * tree or switching LANGUAGE, to show what is read afresh and what is kept. The last two tests use
 * the built bundle directory instead.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/Log.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using foundation::Bundle;
using testing_support::ScopedEnvironment;

// Parent folders come first because an ofstream does not create them. The stream is a temporary,
// closed at the end of its statement, so the file is complete on return. An existing file is
// replaced.
void writeFile(const std::filesystem::path& path, std::string_view text = "x") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A bundle with shared and localised resources in English, German and French.
class BundleTest : public ::testing::Test {
protected:
    // The Bundle is constructed before its folder has any files, so the tests only pass if it
    // reads the disk when asked.
    BundleTest() : m_root(m_folder.path() / "bundle"), m_bundle(m_root) {
        writeFile(m_root / "Info.plist");
        // Written in the order b, a, so that a listing in creation order would fail the order
        // test.
        writeFile(m_root / "Sounds/b.caf");
        writeFile(m_root / "Sounds/a.caf");
        writeFile(m_root / "Sounds/notes.txt");
        writeFile(m_root / "Shared.strings", "\"shared\" = \"everywhere\";");
        // The key only_en has no German entry, which shows whether a lookup moves on to the next
        // language for a single key.
        writeFile(m_root / "en.lproj/Localizable.strings",
                  "\"_Loc_ALARM\" = \"Alarm\"; \"only_en\" = \"English\";");
        writeFile(m_root / "en.lproj/Help.html");
        writeFile(m_root / "de.lproj/Localizable.strings", "\"_Loc_ALARM\" = \"Wecker\";");
        writeFile(m_root / "de.lproj/Sounds/c.caf");
        writeFile(m_root / "de.lproj/Broken.strings", "\"a\" = ");
        writeFile(m_root / "fr.lproj/Other.strings", "\"_Loc_ALARM\" = \"R\xC3\xA9veil\";");
        // A plain file with the folder suffix, which must not be counted as a localization.
        writeFile(m_root / "not-a-folder.lproj");
        writeFile(m_folder.path() / "outside.txt");
        m_environment.set("LANGUAGE", "de_DE:en").set("LC_ALL", "C.UTF-8");
    }

    // The declaration order matters: m_root is built from m_folder and m_bundle from m_root.
    testing_support::TemporaryDirectory m_folder;
    std::filesystem::path m_root;
    Bundle m_bundle;
    ScopedEnvironment m_environment;
};

TEST_F(BundleTest, FindsResourcesByNameTypeFolderAndLocalization) {
    EXPECT_EQ(m_bundle.pathForResource("Info", "plist"), m_root / "Info.plist");
    EXPECT_EQ(m_bundle.pathForResource("Info.plist", ""), m_root / "Info.plist");
    EXPECT_EQ(m_bundle.pathForResource("a", "caf", "Sounds"), m_root / "Sounds/a.caf");
    // The subfolder is also looked for inside the localization folders: c.caf exists only under
    // de.lproj/Sounds.
    EXPECT_EQ(m_bundle.pathForResource("c", "caf", "Sounds"), m_root / "de.lproj/Sounds/c.caf");
    // German has no Help.html, so the second preferred language supplies it.
    EXPECT_EQ(m_bundle.pathForResource("Help", "html"), m_root / "en.lproj/Help.html");
    EXPECT_EQ(m_bundle.pathForResource("en", "lproj"), m_root / "en.lproj");
    EXPECT_EQ(m_bundle.pathForResource("Localizable", "strings"), m_root / "de.lproj/Localizable.strings");
    // A localization passed by the caller takes the place of the user's order: German would win
    // here otherwise.
    EXPECT_EQ(m_bundle.pathForResource("Localizable", "strings", "", "en"),
              m_root / "en.lproj/Localizable.strings");
    // With French asked for, a shared resource is still found, but the English Help.html is not
    // used as a substitute.
    EXPECT_EQ(m_bundle.pathForResource("Info", "plist", "", "fr"), m_root / "Info.plist");
    EXPECT_EQ(m_bundle.pathForResource("Help", "html", "", "fr"), std::nullopt);
    EXPECT_EQ(m_bundle.pathForResource("missing", "png"), std::nullopt);
    EXPECT_EQ(m_bundle.pathForResource("", "plist"), std::nullopt);
}

TEST_F(BundleTest, NamesNeverLeadOutOfTheBundle) {
    // Without this file the lookups below would find nothing for the wrong reason.
    ASSERT_TRUE(std::filesystem::exists(m_root / "../outside.txt"));
    EXPECT_EQ(m_bundle.pathForResource("../outside", "txt"), std::nullopt);
    EXPECT_EQ(m_bundle.pathForResource("outside", "txt", ".."), std::nullopt);
    EXPECT_EQ(m_bundle.pathForResource("outside", "txt", "Sounds/../.."), std::nullopt);
    // This path leads back to the real de.lproj, yet it is refused: a localization name may not
    // climb even when it ends up inside the bundle.
    EXPECT_EQ(m_bundle.pathForResource("Localizable", "strings", "", "../bundle/de"), std::nullopt);
    // Joining an absolute path with std::filesystem drops the left side, so an absolute name would
    // otherwise replace the bundle's root.
    EXPECT_EQ(m_bundle.pathForResource((m_folder.path() / "outside").string(), "txt"), std::nullopt);
    EXPECT_TRUE(m_bundle.pathsForResourcesOfType("txt", "..").empty());
}

TEST_F(BundleTest, ListsResourcesOfATypeInAStableOrder) {
    // Shared files come first, then the localizations in preferred order, sorted by name within
    // each folder.
    EXPECT_EQ(m_bundle.pathsForResourcesOfType("caf", "Sounds"),
              (std::vector<std::filesystem::path>{m_root / "Sounds/a.caf", m_root / "Sounds/b.caf",
                                                  m_root / "de.lproj/Sounds/c.caf"}));
    // Both Localizable.strings are listed, since a German file does not hide the English one.
    // French is not preferred, so Other.strings is absent.
    EXPECT_EQ(m_bundle.pathsForResourcesOfType("strings"),
              (std::vector<std::filesystem::path>{
                  m_root / "Shared.strings", m_root / "de.lproj/Broken.strings",
                  m_root / "de.lproj/Localizable.strings", m_root / "en.lproj/Localizable.strings"}));
    // An empty type matches every extension: a.caf, b.caf and notes.txt, plus the German c.caf.
    EXPECT_EQ(m_bundle.pathsForResourcesOfType("", "Sounds").size(), 4u);
}

TEST_F(BundleTest, LocalizationsInTheUsersOrder) {
    EXPECT_EQ(m_bundle.localizations(), (std::vector<std::string>{"de", "en", "fr"}));
    EXPECT_EQ(m_bundle.preferredLocalizations(), (std::vector<std::string>{"de", "en"}));

    struct Case {
        std::vector<std::string> languages;
        std::vector<std::string> expected;
    };
    // Region and letter case are ignored in matching, and a localization appears once: de-DE and
    // de both give de. When nothing matches, or no language is given, English is used.
    const std::vector<Case> cases = {
        {{"de-DE", "de"}, {"de"}},
        {{"FR", "en-US", "en"}, {"fr", "en"}},
        {{"es", "it"}, {"en"}},
        {{}, {"en"}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(m_bundle.preferredLocalizations(testCase.languages), testCase.expected)
            << testCase.languages.size();

    testing_support::TemporaryDirectory other;
    std::filesystem::create_directories(other.path() / "fr.lproj");
    std::filesystem::create_directories(other.path() / "en.lproj");
    Bundle englishAndFrench(other.path());
    EXPECT_EQ(englishAndFrench.preferredLocalizations({"de", "en"}), std::vector<std::string>{"en"});
    // With the English folder gone, French is the only one left and is chosen although German was
    // asked for. The same Bundle notices the removal. A bundle with no localizations still answers
    // en.
    std::filesystem::remove(other.path() / "en.lproj");
    EXPECT_EQ(englishAndFrench.preferredLocalizations({"de"}), std::vector<std::string>{"fr"});
    EXPECT_EQ(Bundle(m_folder.path() / "none").preferredLocalizations({"de"}),
              std::vector<std::string>{"en"});
}

TEST_F(BundleTest, LocalizedStringsFromTheFirstLocalizationWithTheTable) {
    EXPECT_EQ(m_bundle.localizedString("_Loc_ALARM"), "Wecker");
    // The German table is the one used: a key only the English table has shows as itself.
    EXPECT_EQ(m_bundle.localizedString("only_en"), "only_en");
    // A missing key gives the caller's fallback if there is one, and otherwise the key itself.
    EXPECT_EQ(m_bundle.localizedString("only_en", "fallback"), "fallback");
    EXPECT_EQ(m_bundle.localizedString("shared", "", "Shared"), "everywhere");
    // The Other table exists only in French, which is not among the preferred languages, so the
    // key comes back.
    EXPECT_EQ(m_bundle.localizedString("_Loc_ALARM", "", "Other"), "_Loc_ALARM");

    setenv("LANGUAGE", "fr:en", 1);
    // French comes first but has no Localizable table, so the search goes on to English. The
    // choice is made table by table.
    EXPECT_EQ(m_bundle.localizedString("_Loc_ALARM"), "Alarm");
    EXPECT_EQ(m_bundle.localizedString("_Loc_ALARM", "", "Other"), "R\xC3\xA9veil");
    setenv("LANGUAGE", "de", 1);

    std::vector<std::string> logged;
    foundation::LogCapture capture([&](std::string_view line) { logged.emplace_back(line); });
    EXPECT_EQ(m_bundle.localizedString("a", "", "Broken"), "a");
    // The second lookup gives the same answer without a second log line, so a table that failed to
    // parse is not parsed again.
    EXPECT_EQ(m_bundle.localizedString("a", "", "Broken"), "a");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Broken.strings: line 1: expected a value"), std::string::npos) << logged[0];
}

TEST_F(BundleTest, LocalizedStringsOnceLookedUpNeedNoFiles) {
    // Each language list keeps the table it found, or that it found none.
    EXPECT_EQ(m_bundle.localizedString("_Loc_ALARM"), "Wecker");
    // This miss is remembered too, which matters once the file appears below.
    EXPECT_EQ(m_bundle.localizedString("_Loc_ALARM", "", "Missing"), "_Loc_ALARM");
    m_environment.set("LANGUAGE", "fr:en");
    EXPECT_EQ(m_bundle.localizedString("_Loc_ALARM"), "Alarm");
    EXPECT_EQ(m_bundle.localizedString("_Loc_ALARM", "", "Other"), "R\xC3\xA9veil");

    std::filesystem::remove_all(m_root);
    // The table now exists, but this Bundle already recorded it as missing and must keep returning
    // the key.
    writeFile(m_root / "Missing.strings", "\"_Loc_ALARM\" = \"late\";");
    EXPECT_EQ(m_bundle.localizedString("_Loc_ALARM"), "Alarm");
    EXPECT_EQ(m_bundle.localizedString("_Loc_ALARM", "", "Other"), "R\xC3\xA9veil");
    // Going back to the first language list finds the German table kept for it, although its file
    // is gone.
    m_environment.set("LANGUAGE", "de_DE:en");
    EXPECT_EQ(m_bundle.localizedString("_Loc_ALARM"), "Wecker");
    EXPECT_EQ(m_bundle.localizedString("only_en", "fallback"), "fallback");
    EXPECT_EQ(m_bundle.localizedString("_Loc_ALARM", "", "Missing"), "_Loc_ALARM");
    // A bundle made afresh on the folder reads it as it is now.
    EXPECT_EQ(Bundle(m_root).localizedString("_Loc_ALARM", "", "Missing"), "late");
}

TEST_F(BundleTest, InfoDictionaryIdentifierAndVersion) {
    // Replaces the placeholder the fixture wrote. The Bundle already exists but has not been asked
    // for its information yet.
    writeFile(m_root / "Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>CFBundleIdentifier</key><string>org.example.test</string>
  <key>CFBundleVersion</key><string>2.5.1</string>
</dict></plist>)");
    EXPECT_EQ(m_bundle.bundleIdentifier(), "org.example.test");
    EXPECT_EQ(m_bundle.version(), "2.5.1");
    EXPECT_EQ(m_bundle.infoDictionary().size(), 2u);

    std::vector<std::string> logged;
    foundation::LogCapture capture([&](std::string_view line) { logged.emplace_back(line); });
    Bundle empty(m_folder.path() / "none");
    EXPECT_TRUE(empty.infoDictionary().empty());
    EXPECT_EQ(empty.version(), "");
    writeFile(m_folder.path() / "array/Info.plist", "<plist version=\"1.0\"><array/></plist>");
    EXPECT_EQ(Bundle(m_folder.path() / "array").bundleIdentifier(), "");
    // One line for each bundle: asking the empty one for its version after its dictionary does not
    // log the failed read again.
    ASSERT_EQ(logged.size(), 2u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(logged[0].rfind("read bundle info: ", 0), 0u) << logged[0];
    EXPECT_NE(logged[1].find("not a dictionary"), std::string::npos) << logged[1];
}

TEST(Bundle, TheProgramsBundleDescribesItself) {
    // resources/Info.plist, as the build copies it into the bundle.
    Bundle built(testing_support::bundleDirectory());
    EXPECT_EQ(built.bundleIdentifier(), "org.orvelle.alarm");
    EXPECT_FALSE(built.version().empty());
}

TEST(Bundle, MainResourcePathFromTheEnvironmentElseTheBuildTree) {
    ScopedEnvironment environment;
    environment.set("ORVELLE_BUNDLE", "/opt/orvelle-bundle");
    EXPECT_EQ(Bundle::mainResourcePath(), "/opt/orvelle-bundle");
    // Passing nullopt takes the variable away, which leaves the build tree's bundle as the answer.
    environment.set("ORVELLE_BUNDLE", std::nullopt);
    ASSERT_TRUE(std::filesystem::is_directory(testing_support::bundleDirectory()));
    EXPECT_EQ(Bundle::mainResourcePath(), testing_support::bundleDirectory());
}

} // namespace
