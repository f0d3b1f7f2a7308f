/*
 * Runs the property list reader and the keyed unarchiver over the files of two fixture folders and
 * compares each outcome with a table keyed by file name. A table entry holds either a check to run
 * on the value or a part of the expected error. The test walks a folder, looks the name up, reads
 * the file and, for keyed archives, goes on to decode the listed top-level keys. A file without an
 * entry fails at once, and a final count finds entries without a file, so fixtures and tables have
 * to change together.
 */
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/PropertyList.h"

#include "tests/support/Fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>

using foundation::Array;
using foundation::Data;
using foundation::Date;
using foundation::Dictionary;
using foundation::KeyedUnarchiver;
using foundation::PropertyList;
using foundation::Value;
using testing::HasSubstr;

namespace {

// 1981-05-16T11:32:06Z as absolute time.
constexpr double birthdate = 358860726.0 - 978307200.0;

const Data shakespeareData = {0, 0, 0, 0xBE, 0, 0, 0, 3, 0, 0, 0, 0x1E, 0, 0, 0};

// Shared by the binary and the XML expectations, so a check belongs here if both fixtures hold the
// key. A failing ASSERT leaves this function alone, and the caller's own checks still run.
void checkShakespeare(const Value& value, double height) {
    EXPECT_EQ(value["Author"], Value("William Shakespeare"));
    ASSERT_NE(value["Lines"].array(), nullptr);
    // The trailing spaces belong to the string, so a reader that trims text fails here.
    EXPECT_EQ(value["Lines"].array()->at(0), Value("It is a tale told by an idiot,     "));
    EXPECT_EQ(value["Death"], Value(1564));
    EXPECT_EQ(value["Height"], Value(height));
    EXPECT_EQ(value["Data"], Value(shakespeareData));
    // 358860726 - 978307200 gives -619446474: a date before the reference point must come through
    // as a negative time.
    EXPECT_EQ(value["Birthdate"], Value(Date{birthdate}));
    EXPECT_EQ(value["Blank"], Value(""));
    EXPECT_EQ(value["BiggestNumber"], Value(18446744073709551615.0)); // beyond a signed integer
    // This is the lowest signed 64-bit value. Its magnitude does not fit the same type, so a
    // reader that parses the digits first and negates afterwards would overflow.
    EXPECT_EQ(value["SmallestNumber"], Value(std::numeric_limits<long long>::min()));
    EXPECT_EQ(value["IsTrue"], Value(true));
    EXPECT_EQ(value["IsNotFalse"], Value(false));
}

// What reading one fixture must give: a check of the value read, or a part of the error.
struct PropertyListExpectation {
    // Empty when the fixture must be refused; the test branches on this, not on the error text.
    std::function<void(const Value&)> check;
    std::string error;
};

// What unarchiving a top-level key of a keyed-archive fixture must give.
struct ArchiveExpectation {
    // Passed to decode and also expected, in quotes, in the message of a refusal.
    std::string key;
    std::function<void(const Value&)> check;
    std::string error;
};

// The map is built on the first call and the same object is returned afterwards. The test depends
// on that, since it compares an iterator from one call with end() from another.
const std::map<std::string, PropertyListExpectation>& propertyListExpectations() {
    static const std::map<std::string, PropertyListExpectation> expectations = {
        {"dd-plist-crash-285445a01ae3beca818dfeb6321f4a158eee06bf", {nullptr, "unsupported binary"}},
        {"dd-plist-crash-46eba622b71650b28219a056a63923980631fcd3", {nullptr, "neither"}},
        {"dd-plist-crash-879b2aa019cdded912f0374d67c4ab1efba34129", {nullptr, "unsupported binary"}},
        {"dd-plist-github-issue31.plist",
         {[](const Value& value) {
              // The slash is part of a single key, not a path through nested dictionaries.
              const Value& file = value["files2"]["Base.lproj/Main.storyboardc/MainController.nib"];
              ASSERT_NE(file["hash"].data(), nullptr);
              EXPECT_EQ(file["hash"].data()->size(), 20u);
              EXPECT_EQ(file["hash"].data()->at(0), 0x1F);
              EXPECT_EQ(file["hash2"].data()->size(), 32u);
          },
          ""}},
        {"dd-plist-github-issue42.plist", {nullptr, "offset or reference size out of range"}},
        {"dd-plist-github-issue72.plist", {nullptr, "offset or reference size out of range"}},
        {"dd-plist-github-issue73-1.plist", {nullptr, "neither"}},
        {"dd-plist-github-issue73-2.plist", {nullptr, "unsupported binary"}},
        {"dd-plist-github-issue73-3.plist", {nullptr, "unsupported binary"}},
        {"dd-plist-github-issue73-4.plist", {nullptr, "neither"}},
        {"dd-plist-github-issue73-5.plist", {nullptr, "neither"}},
        {"dd-plist-github-issue73-6.plist", {nullptr, "neither"}},
        {"libplist-data.bplist",
         {[](const Value& value) {
              const Data* data = value["Some Data"].data();
              ASSERT_NE(data, nullptr);
              EXPECT_EQ(data->size(), 3655u);
              EXPECT_EQ(std::string(data->begin(), data->begin() + 14), "0123456789TEST");
          },
          ""}},
        {"libplist-dictref2bytes.bplist",
         {[](const Value& value) {
              // Comparing the whole value also rules out extra entries.
              EXPECT_EQ(value, Value(Dictionary{{"A", "B"}}));
          },
          ""}},
        {"libplist-malformed_dict.bplist", {nullptr, "malformed binary property list"}},
        {"libplist-recursion.bplist", {nullptr, "offset table outside the file"}},
        {"libplist-uid.bplist",
         {[](const Value& value) {
              // A UID from the binary format shows up as a dictionary with the single key CF$UID,
              // the same form that keyed archives use for references.
              EXPECT_EQ(value, Value(Dictionary{{"CF$UID", 7}}));
          },
          ""}},
        {"rust-plist-binary.plist",
         {[](const Value& value) {
              checkShakespeare(value, 1.6000000000000001);
              EXPECT_EQ(value["EmptyArray"], Value(Array{}));
              EXPECT_EQ(value["EmptyDictionary"], Value(Dictionary{}));
              EXPECT_EQ(value.dictionary()->keys().front(), "Author");
          },
          ""}},
        {"rust-plist-binary_circular_array.plist", {nullptr, "offset table outside the file"}},
        {"rust-plist-binary_zero_offset_size.plist", {nullptr, "offset or reference size out of range"}},
        {"rust-plist-utf16_bplist.plist",
         {[](const Value& value) {
              EXPECT_EQ(value["name"], Value("★ or better"));
              EXPECT_THAT(value["longText"].stringValue(),
                          testing::StartsWith("The sun was shining on the sea, \n"));
          },
          ""}},
        {"rust-plist-xml.plist",
         {[](const Value& value) {
              checkShakespeare(value, 1.6);
              // 0xDEADBEEF is 3735928559, more than a signed 32-bit integer holds. The key's
              // spelling is the fixture's and has to stay.
              EXPECT_EQ(value["HexademicalNumber"], Value(0xDEADBEEF));
              // A bare ampersand is not allowed in XML text, so this shows that the escaped form
              // is decoded.
              EXPECT_EQ(value["Pets"], Value("A cat & a dog."));
              EXPECT_EQ(value.dictionary()->keys(),
                        (std::vector<std::string>{"Author", "Lines", "Death", "Height", "Data", "Birthdate",
                                                  "Blank", "BiggestNumber", "SmallestNumber",
                                                  "HexademicalNumber", "IsTrue", "IsNotFalse", "Pets"}));
          },
          ""}},
        {"rust-plist-xml_entity_error.plist", {nullptr, "neither"}},
        {"rust-plist-xml_error.plist", {nullptr, "neither"}},
    };
    return expectations;
}

// Each file has a list because one archive can hold several top-level keys with different
// outcomes: in the last entry foundItems is refused while data decodes to null.
const std::map<std::string, std::vector<ArchiveExpectation>>& archiveExpectations() {
    static const std::map<std::string, std::vector<ArchiveExpectation>> expectations = {
        {"foundation-NSKeyedUnarchiver-ArrayTest.plist",
         {{"root",
           [](const Value& value) {
               EXPECT_EQ(value, Value(Array{Value("baa"), Value("baa"), Value("black"), Value("sheep")}));
           },
           ""}}},
        {"foundation-NSKeyedUnarchiver-ComplexTest.plist",
         {{"root",
           [](const Value& value) {
               EXPECT_EQ(value.dictionary()->keys(),
                         (std::vector<std::string>{"array", "string", "url", "uuid"}));
               // The leading null is an element of its own: dropping it would shift hello to index
               // 0.
               EXPECT_EQ(value["array"], Value(Array{Value(), Value("hello"), Value(34545),
                                                     Value(Dictionary{{"key", "val"}})}));
               EXPECT_EQ(value["string"], Value("hello"));
               // A URL object decodes to plain text and a UUID object to its 16 raw bytes; neither
               // keeps a type of its own in Value.
               EXPECT_EQ(value["url"], Value("https://www.swift.org/index.xml"));
               ASSERT_NE(value["uuid"].data(), nullptr);
               EXPECT_EQ(*value["uuid"].data(), (Data{0x71, 0xDC, 0x06, 0x8E, 0x34, 0x20, 0x45, 0xFF, 0x91,
                                                      0x9E, 0x3A, 0x26, 0x7D, 0x55, 0xEC, 0x22}));
           },
           ""}}},
        {"foundation-NSKeyedUnarchiver-ConcreteValueTest.plist",
         {{"root", nullptr, "object 1 is of class NSValue, which this program does not know"}}},
        {"foundation-NSKeyedUnarchiver-NotificationTest.plist",
         {{"root", nullptr, "object 1 is of class NSNotification, which this program does not know"}}},
        {"foundation-NSKeyedUnarchiver-URLTest.plist",
         {{"root", [](const Value& value) { EXPECT_EQ(value, Value("https://www.example.com/foo.xml")); },
           ""}}},
        {"foundation-NSKeyedUnarchiver-UUIDTest.plist",
         {{"root",
           [](const Value& value) {
               EXPECT_EQ(value, Value(Data{0x0A, 0xD8, 0x63, 0xBA, 0x75, 0x84, 0x40, 0xCF, 0x88, 0x96, 0xBD,
                                           0x87, 0xB3, 0x28, 0x0C, 0x34}));
           },
           ""}}},
        {"rust-plist-binary_NSKeyedArchiver.plist",
         {{"foundItems", nullptr, "object 1 is of class NSMutableIndexSet, which this program does not know"},
          {"data", [](const Value& value) { EXPECT_TRUE(value.isNull()); }, ""}}},
    };
    return expectations;
}

} // namespace

// Every fixture is either read with the values it holds or refused with a clear error;
// none crashes, hangs or allocates without bound (the sanitizer build runs this too).
TEST(Fixtures, EveryPropertyListAndKeyedArchiveIsReadOrRefused) {
    // Names from both folders share one set, so a name used in both would count once and upset the
    // final comparison.
    std::set<std::string> seen;
    for (const char* folder : {"plist", "keyed-archive"}) {
        for (const auto& entry : std::filesystem::directory_iterator(testing_support::fixturePath(folder))) {
            std::string name = entry.path().filename().string();
            // The checks sit in shared lambdas, so a failure's own line does not tell which file
            // caused it; the trace does.
            SCOPED_TRACE(std::string(folder) + "/" + name);
            seen.insert(name);
            auto value = PropertyList::readFile(entry.path());

            if (std::string_view(folder) == "plist") {
                auto expected = propertyListExpectations().find(name);
                // ASSERT ends the whole test, so fixtures later in the walk are not tried after an
                // unknown name.
                ASSERT_NE(expected, propertyListExpectations().end())
                    << "a new fixture: say what reading it gives";
                if (expected->second.check) {
                    ASSERT_TRUE(value) << value.error().message();
                    // A failing ASSERT inside the lambda returns from the lambda only, and the
                    // walk goes on.
                    expected->second.check(*value);
                } else {
                    ASSERT_FALSE(value);
                    EXPECT_THAT(value.error().message(),
                                HasSubstr("read property list " + entry.path().string() + ": "));
                    EXPECT_THAT(value.error().message(), HasSubstr(expected->second.error));
                }
                continue;
            }

            // Keyed archives are property lists first.
            ASSERT_TRUE(value) << value.error().message();
            auto expected = archiveExpectations().find(name);
            ASSERT_NE(expected, archiveExpectations().end())
                << "a new fixture: say what unarchiving it gives";
            auto bytes = testing_support::readFileBytes(entry.path());
            auto unarchiver = KeyedUnarchiver::fromData(bytes);
            ASSERT_TRUE(unarchiver) << unarchiver.error().message();
            // One unarchiver serves the whole list, so a refused key must leave it able to decode
            // the next, as with foundItems and then data.
            for (const ArchiveExpectation& archived : expected->second) {
                SCOPED_TRACE(archived.key);
                auto decoded = unarchiver->decode(archived.key);
                if (archived.check) {
                    ASSERT_TRUE(decoded) << decoded.error().message();
                    archived.check(*decoded);
                } else {
                    ASSERT_FALSE(decoded);
                    EXPECT_THAT(decoded.error().message(),
                                HasSubstr("read keyed archive: \"" + archived.key + "\": "));
                    EXPECT_THAT(decoded.error().message(), HasSubstr(archived.error));
                }
            }
        }
    }
    // Each name seen was found in a table, so equal counts mean that no entry lacks its file: here
    // 24 property lists and 7 archives make 31.
    EXPECT_EQ(seen.size(), propertyListExpectations().size() + archiveExpectations().size())
        << "every expectation names a fixture";
}
