/*
 * Checks how the application language is picked, remembered, overridden and applied to resources.
 * Each test gets a small English and French bundle in a temporary home and steers the result
 * through the LANGUAGE variable or an explicit choice kept in the user defaults. The language is
 * held after it is first worked out, so a test that changes the environment has to install the
 * bundle again, update the language or change the choice before the new value shows. The installed
 * bundle and the standard defaults are shared by the whole process, so the fixture resets both
 * around each test.
 */
#include "core/localization/KRLocalization.h"
#include "core/localization/KRNSBundleAdditions.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using foundation::UserDefaults;
using foundation::Value;
using orvelle::KRLocalization;
using orvelle::KRNSBundleAdditions;

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read straight away.
void writeFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A bundle localised in English and French, fresh user defaults, and the user's languages
// set per test.
class KRLocalizationTest : public ::testing::Test {
protected:
    KRLocalizationTest() : m_root(m_home.path() / "bundle") {
        writeFile(m_root / "en.lproj/Localizable.strings", "\"_Loc_ALARM\" = \"Alarm\";");
        writeFile(m_root / "fr.lproj/Localizable.strings", "\"_Loc_ALARM\" = \"R\xC3\xA9veil\";");
        // Help.html exists in French and at the root, Readme.html only at the root, so a localised
        // hit can be told from the fallback.
        writeFile(m_root / "fr.lproj/Help.html", "fr");
        writeFile(m_root / "Help.html", "shared");
        writeFile(m_root / "Readme.html", "shared");
        m_bundle = std::make_unique<foundation::Bundle>(m_root);
        UserDefaults::resetStandardForTesting();
        // The bundle has neither Japanese nor German, so each test starts out in English, the
        // second entry of LANGUAGE.
        m_environment.set("LC_ALL", "ja_JP.UTF-8").set("LANGUAGE", "de:en");
        KRLocalization::useBundleForTesting(m_bundle.get());
    }
    ~KRLocalizationTest() override {
        // KRLocalization was given a raw pointer to m_bundle. It has to be cleared here, because
        // m_bundle is destroyed right after this body.
        KRLocalization::useBundleForTesting(nullptr);
        UserDefaults::resetStandardForTesting();
    }

    // Declared first because m_root is built from its path, and so also destroyed last.
    testing_support::TemporaryHome m_home;
    std::filesystem::path m_root;
    std::unique_ptr<foundation::Bundle> m_bundle;
    testing_support::ScopedEnvironment m_environment;
};

TEST_F(KRLocalizationTest, TheFirstPreferredLanguageTheBundleHas) {
    struct Case {
        const char* languages;
        const char* expected;
    };
    const Case cases[] = {
        {"de:en", "en"},
        {"fr_FR", "fr"}, // "fr-FR", then "fr"
        {"de:fr:en", "fr"},
        {"de", "en"}, // none: the bundle's preferred localisation, English
    };
    for (const auto& c : cases) {
        m_environment.set("LANGUAGE", c.languages);
        KRLocalization::useBundleForTesting(m_bundle.get()); // forgets the language
        EXPECT_EQ(KRLocalization::applicationLanguage(), c.expected) << c.languages;
    }
}

TEST_F(KRLocalizationTest, TheLanguageIsRememberedUntilTheChoiceIsUpdated) {
    EXPECT_EQ(KRLocalization::applicationLanguage(), "en");
    m_environment.set("LANGUAGE", "fr");
    EXPECT_EQ(KRLocalization::applicationLanguage(), "en");
    KRLocalization::updateApplicationLanguage();
    EXPECT_EQ(KRLocalization::applicationLanguage(), "fr");
    // The update also stores its result, as an array with the single language found.
    EXPECT_EQ(UserDefaults::standard().objectForKey("AppleLanguages"), Value(foundation::Array{"fr"}));
}

TEST_F(KRLocalizationTest, AChosenLanguageWinsAndItsChangeIsAnnounced) {
    std::vector<std::string> announced;
    auto observation = foundation::NotificationCenter::defaultCenter().addObserver(
        KRLocalization::languageChangedNotification, nullptr, [&](const foundation::Notification& note) {
            announced.push_back(note.userInfo["language"].stringValue());
        });

    // No choice is not the same as no language: the application language would still be English
    // here.
    EXPECT_EQ(KRLocalization::selectedApplicationLanguage(), std::nullopt);
    KRLocalization::changeApplicationLanguage("fr");
    EXPECT_EQ(KRLocalization::selectedApplicationLanguage(), "fr");
    EXPECT_EQ(KRLocalization::applicationLanguage(), "fr");
    EXPECT_EQ(KRLocalization::preferredLanguages(), (std::vector<std::string>{"fr"}));
    // Choosing the language already in use announces nothing, so the list keeps its single entry.
    KRLocalization::changeApplicationLanguage("fr");
    EXPECT_EQ(announced, (std::vector<std::string>{"fr"}));

    // The choice is on disk for the next launch.
    UserDefaults::resetStandardForTesting();
    EXPECT_EQ(KRLocalization::selectedApplicationLanguage(), "fr");
    EXPECT_EQ(UserDefaults::standard().objectForKey("AppleLanguages"), Value(foundation::Array{"fr"}));

    // No choice: back to the environment's languages.
    KRLocalization::changeApplicationLanguage("");
    EXPECT_EQ(KRLocalization::selectedApplicationLanguage(), std::nullopt);
    EXPECT_EQ(KRLocalization::applicationLanguage(), "en");
    EXPECT_EQ(UserDefaults::standard().objectForKey("AppleLanguages"), Value(foundation::Array{"en"}));
    // Clearing the choice moves the language from French to English, and the announcement carries
    // the language that results, not the empty string passed in.
    EXPECT_EQ(announced, (std::vector<std::string>{"fr", "en"}));
}

TEST_F(KRLocalizationTest, ResourcesInTheApplicationLanguage) {
    KRLocalization::changeApplicationLanguage("fr");
    // The environment now disagrees with the choice, so each result below shows which of the two a
    // call follows.
    m_environment.set("LANGUAGE", "en");
    auto localized = KRNSBundleAdditions::localizedBundle(*m_bundle);
    ASSERT_NE(localized, nullptr);
    EXPECT_EQ(localized->resourcePath(), m_root / "fr.lproj");
    // The bundle alone follows the environment; the additions follow the application.
    EXPECT_EQ(m_bundle->localizedString("_Loc_ALARM"), "Alarm");
    EXPECT_EQ(KRNSBundleAdditions::krLocalizedStringForKey(*m_bundle, "_Loc_ALARM"), "R\xC3\xA9veil");
    // The third argument is returned for a key without a text. Without it the key itself comes
    // back, as for the bare bundle below.
    EXPECT_EQ(KRNSBundleAdditions::krLocalizedStringForKey(*m_bundle, "missing", "fallback"), "fallback");
    EXPECT_EQ(KRNSBundleAdditions::krLocalizedPathForResource(*m_bundle, "Help", "html"),
              m_root / "fr.lproj/Help.html");
    EXPECT_EQ(KRNSBundleAdditions::krLocalizedPathForResource(*m_bundle, "Readme", "html"),
              m_root / "Readme.html");

    // A bundle without a folder for the language.
    foundation::Bundle bare(m_home.path() / "bare");
    // The folder was never created. There is no localised bundle to return, yet looking up a
    // string still gives an answer.
    EXPECT_EQ(KRNSBundleAdditions::localizedBundle(bare), nullptr);
    EXPECT_EQ(KRNSBundleAdditions::krLocalizedStringForKey(bare, "_Loc_ALARM"), "_Loc_ALARM");
}

} // namespace
