/*
 * Checks string helpers that build folder paths, digests, identifiers, image names and formatted
 * text. The path test runs under a temporary home, so its expected values are built from that
 * folder and not from the user's own. The other tests need no set-up and mostly compare tables of
 * inputs with exact results.
 */
#include "core/additions/KRNSStringAdditions.h"

#include "platform/foundation/Bundle.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using orvelle::KRNSStringAdditions;

TEST(KRNSStringAdditions, SandboxFolders) {
    // Has to come before the first path is asked for, since every expected path but the bundle's
    // starts at this folder.
    testing_support::TemporaryHome home;
    const std::string root = home.path().string();
    EXPECT_EQ(KRNSStringAdditions::documentsPath(), root + "/Documents");
    EXPECT_EQ(KRNSStringAdditions::libraryPath(), root + "/Library");
    EXPECT_EQ(KRNSStringAdditions::tmpPath(), root + "/tmp");
    EXPECT_EQ(KRNSStringAdditions::cachesPath(), root + "/Library/Caches");
    EXPECT_EQ(KRNSStringAdditions::contentBundlePath(), root + "/Library/Caches/Content.bundle");
    // The test body creates no folders itself, so these must exist by the time their paths have
    // been handed out.
    EXPECT_TRUE(std::filesystem::is_directory(root + "/Documents"));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/Library/Caches"));

    // The name is joined to the folder with one slash. None of the files named here is created by
    // the test, so the helpers must not depend on their existence.
    EXPECT_EQ(KRNSStringAdditions::addDocumentsPath("stat"), root + "/Documents/stat");
    EXPECT_EQ(KRNSStringAdditions::addLibraryPath("Preferences"), root + "/Library/Preferences");
    EXPECT_EQ(KRNSStringAdditions::addTmpPath("x.tmp"), root + "/tmp/x.tmp");
    EXPECT_EQ(KRNSStringAdditions::addCachesPath("products_info.plist"),
              root + "/Library/Caches/products_info.plist");
    EXPECT_EQ(KRNSStringAdditions::addcontentBundlePath("a.caf"),
              root + "/Library/Caches/Content.bundle/a.caf");
    // The one path that does not lie under the home folder: it is taken from the resources of the
    // main bundle.
    EXPECT_EQ(KRNSStringAdditions::addBundlePath("Info.plist"),
              foundation::Bundle::main().resourcePath().string() + "/Info.plist");
}

TEST(KRNSStringAdditions, Md5InUpperCaseHex) {
    EXPECT_EQ(KRNSStringAdditions::md5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(KRNSStringAdditions::md5("The quick brown fox jumps over the lazy dog"),
              "9E107D9D372BB6826BD81D3542A419D6");
    // The digest covers the bytes of the string as they are, here the two bytes C3 A9. Converting
    // the text to another encoding first would change the result.
    EXPECT_EQ(KRNSStringAdditions::md5("\xC3\xA9"), "66DDCD97CFDEABB2F6FB8A999B4BC76F"); // "é" in UTF-8
}

TEST(KRNSStringAdditions, NewUuidStrings) {
    // The form of a random UUID: the third group starts with the version, 4, and the fourth with
    // 8, 9, A or B for the variant. Lower-case digits do not match.
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    // Each of the 50 rounds takes one UUID from either function. A set drops duplicates, so a size
    // of 100 means that none repeated, not even between the two functions.
    for (int i = 0; i < 50; ++i) {
        for (const std::string& uuid :
             {KRNSStringAdditions::generateUUID(), KRNSStringAdditions::stringWithNewUUID()}) {
            EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
            seen.insert(uuid);
        }
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(KRNSStringAdditions, Path2x) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"image.png", "image@2x.png"},
        {"Caches/top.png", "Caches/top@2x.png"},
        {"a.tar.gz", "a.tar@2x.gz"},
        {"http://content.example/banners/top.png", "http://content.example/banners/top@2x.png"},
        {"http://content.example/banners/top.png?v=3", "http://content.example/banners/top@2x.png?v=3"},
        {"dir.v2/icon", "dir.v2/icon@2x"},
        {"name", "name@2x"},
        {".png", ".png@2x"},
        {"", "@2x"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(KRNSStringAdditions::path2x(name), expected) << name;
}

TEST(KRNSStringAdditions, IsContainsEmail) {
    // Despite the name, the whole text must be an address: a space at the end or words in front
    // make it false. The last part takes two to four letters and no digits, so .c, .museum and .d3
    // all fail.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"user@example.com", true},
        {"first.last+tag_1%x-y@mail.example.co.uk", true},
        {"a@b.de", true},
        {"a@b.info", true},
        {"a@b.museum", false}, // at most four letters at the end
        {"a@b.c", false},
        {"a@..de", true}, // the domain's characters may include dots anywhere
        {"a@.de", false}, // but one must stand before the last dot
        {"a@b.d3", false},
        {"@example.com", false},
        {"user@", false},
        {"user@@example.com", false},
        {"user@exam ple.com", false},
        {"us er@example.com", false},
        {"user@example.com ", false},
        {"contact: user@example.com", false},
        {"user@example", false},
        {"", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(KRNSStringAdditions::isContainsEmail(text), expected) << text;
}

TEST(KRNSStringAdditions, StringWithFormatFromAnArray) {
    EXPECT_EQ(KRNSStringAdditions::stringWithFormat("%@_productIsSeen", {"pack.ocean"}),
              "pack.ocean_productIsSeen");
    EXPECT_EQ(KRNSStringAdditions::stringWithFormat("audio-%d-%d.wav", {12, 40}), "audio-12-40.wav");
    // Needs the full precision of a double. Near 1.7 billion a float can only hold multiples of
    // 128, so the quarter and even the last digits would be lost.
    EXPECT_EQ(KRNSStringAdditions::stringWithFormat("%f", {1711881296.25}), "1711881296.250000");
    EXPECT_EQ(KRNSStringAdditions::stringWithFormat("%0.2f %@", {3.14159, 2}), "3.14 2");
}

} // namespace
