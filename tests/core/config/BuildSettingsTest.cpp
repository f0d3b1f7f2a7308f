/*
 * Checks settings read from Config.plist in a bundle, which an environment variable can override
 * key by key. Lookups do not fail: a key without a usable value gives an empty string, and a file
 * that cannot be used is reported once in the log. The first two tests write their own file to a
 * temporary folder, while the last one examines the file that ships with the program.
 */
#include "core/config/BuildSettings.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using orvelle::BuildSettings;

class BuildSettingsTest : public ::testing::Test {
protected:
    void writeConfig(std::string_view text) {
        // The folder is made here rather than in the fixture's set-up, so a test that writes
        // nothing leaves it as it was. The stream below is closed at the end of its statement, so
        // the file is complete before a bundle reads it.
        std::filesystem::create_directories(m_folder.path());
        std::ofstream(m_folder.path() / "Config.plist", std::ios::binary) << text;
    }

    testing_support::TemporaryDirectory m_folder;
    testing_support::ScopedEnvironment m_environment;
};

TEST_F(BuildSettingsTest, ValuesComeFromTheFileUnlessTheEnvironmentOverridesThem) {
    writeConfig(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>AnalyticsEndpoint</key><string>https://analytics.example.org/collect</string>
  <key>AnalyticsTrackingId</key><string>tracker-7</string>
  <key>Port</key><integer>8080</integer>
  <key>Nested</key><dict/>
</dict></plist>)");
    // No value removes the variable and an empty one sets it to nothing. The two must differ:
    // without the variable the file decides, with an empty one the file's value is hidden.
    m_environment.set("ORVELLE_CONFIG_AnalyticsEndpoint", std::nullopt)
        .set("ORVELLE_CONFIG_AnalyticsTrackingId", "");
    foundation::Bundle bundle(m_folder.path());
    BuildSettings settings(bundle);
    EXPECT_EQ(settings.stringForKey("AnalyticsEndpoint"), "https://analytics.example.org/collect");
    EXPECT_EQ(settings.stringForKey("AnalyticsTrackingId"), ""); // set empty: overridden
    // Numbers in the file are turned into text, while a dictionary has no text and gives an empty
    // string like a missing key.
    EXPECT_EQ(settings.stringForKey("Port"), "8080");
    EXPECT_EQ(settings.stringForKey("Nested"), "");
    EXPECT_EQ(settings.stringForKey("Missing"), "");
    // Set after the settings were made and still seen, so the environment has to be read at each
    // lookup and not once at the start.
    m_environment.set("ORVELLE_CONFIG_AnalyticsEndpoint", "http://127.0.0.1:9/collect");
    EXPECT_EQ(settings.stringForKey("AnalyticsEndpoint"), "http://127.0.0.1:9/collect");
    EXPECT_EQ(BuildSettings::environmentVariable("PreviewsURL"), "ORVELLE_CONFIG_PreviewsURL");
}

TEST_F(BuildSettingsTest, AMissingOrBrokenFileGivesNoValuesAndSaysWhy) {
    // An empty text means that no file is written. It has to come first, because the rounds share
    // one folder and nothing removes the file of an earlier round. The others are a root that is
    // not a dictionary and a file that is cut off.
    for (const char* text : {"", "<plist><array/></plist>", "<plist><dict><key>a</key>"}) {
        std::vector<std::string> logged;
        foundation::LogCapture capture([&](std::string_view line) { logged.emplace_back(line); });
        if (*text)
            writeConfig(text);
        foundation::Bundle bundle(m_folder.path());
        BuildSettings settings(bundle);
        EXPECT_EQ(settings.stringForKey("AnalyticsEndpoint"), "") << text;
        // One line for each BuildSettings object: the lookup above must not report the same file a
        // second time.
        ASSERT_EQ(logged.size(), 1u) << text;
        EXPECT_EQ(logged[0].rfind("settings of the build: ", 0), 0u) << logged[0];
    }
}

// The program's bundle ships every key with an empty or example value.
TEST_F(BuildSettingsTest, TheShippedFileHoldsEveryKeyAndNoRealValue) {
    foundation::Bundle bundle(testing_support::bundleDirectory());
    auto path = bundle.pathForResource("Config", "plist");
    ASSERT_TRUE(path);
    auto file = foundation::PropertyList::readFile(*path);
    // Both parts are needed, as the loop uses the dictionary without checking again.
    ASSERT_TRUE(file && file->dictionary());
    BuildSettings settings(bundle);
    // This list is kept by hand: a key added to BuildSettings is not checked until it is added
    // here too.
    for (const char* key : {BuildSettings::contentServerUrlKey,
                            BuildSettings::previewsUrlKey,
                            BuildSettings::weatherForecastUrlKey,
                            BuildSettings::reverseGeocodingUrlKey,
                            BuildSettings::analyticsEndpointKey,
                            BuildSettings::analyticsTrackingIdKey,
                            BuildSettings::crashReportAppTokenKey,
                            BuildSettings::crashReportTeamTokenKey,
                            BuildSettings::installAttributionAdvertiserIdKey,
                            BuildSettings::installAttributionConversionKeyKey,
                            BuildSettings::facebookAppIdKey,
                            BuildSettings::facebookDialogUrlKey,
                            BuildSettings::facebookGraphUrlKey,
                            BuildSettings::facebookSiteUrlKey,
                            BuildSettings::storeWebUrlKey,
                            BuildSettings::storeIdKey,
                            BuildSettings::storeServerUrlKey,
                            BuildSettings::passwordReminderUrlKey,
                            BuildSettings::passwordReminderAccessWordKey,
                            BuildSettings::twitterApiUrlKey,
                            BuildSettings::twitterConsumerKeyKey,
                            BuildSettings::twitterConsumerSecretKey,
                            BuildSettings::sharingServerUrlKey,
                            BuildSettings::sharingSaltKey}) {
        // Looks in the file itself, since stringForKey() gives an empty string for a missing key
        // and could not tell it from an empty value.
        EXPECT_TRUE(file->dictionary()->contains(key)) << key;
        // Removes an override from the surroundings of the test run, so the value checked below is
        // the one in the file.
        m_environment.set(BuildSettings::environmentVariable(key), std::nullopt);
        std::string value = settings.stringForKey(key);
        EXPECT_TRUE(value.empty() || value.find("example") != std::string::npos) << key << " = " << value;
    }
}

} // namespace
