/*
 * Tests reading and writing property lists in binary and XML, both through round trips and through
 * input built to be refused. Well-formed values come from sample() and nestedArrays(); damaged or
 * extreme binary files are put together byte by byte with arrayObject() and binaryPlist(), which
 * bypass the writer. Failures are matched on fragments of the error message, so rewording an error
 * in the library can break these tests. The file tests work inside a temporary folder.
 */
#include "platform/foundation/PropertyList.h"

#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sys/stat.h>

using foundation::Array;
using foundation::Data;
using foundation::Date;
using foundation::Dictionary;
using foundation::PropertyList;
using foundation::Value;
using testing::HasSubstr;

namespace {

// A binary property list assembled from raw objects, with two-byte offsets and references,
// for input that no writer would make.
Data binaryPlist(const std::vector<Data>& objects, std::uint64_t top = 0,
                 std::optional<std::uint64_t> objectCount = std::nullopt) {
    // The layout is an 8-byte header, the objects, the offset table and a 32-byte trailer.
    // Multi-byte numbers are big-endian throughout.
    Data file = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::size_t> offsets;
    for (const Data& object : objects) {
        // Taken before the object is appended, so offsets count from the start of the file and the
        // first one is 8.
        offsets.push_back(file.size());
        file.insert(file.end(), object.begin(), object.end());
    }
    std::uint64_t tableOffset = file.size();
    for (std::size_t offset : offsets) {
        // Two bytes limit an object's start to 65535. A very large object therefore has to come
        // last, as the megabyte one does below.
        file.push_back(std::uint8_t(offset >> 8));
        file.push_back(std::uint8_t(offset));
    }
    auto put64 = [&](std::uint64_t value) {
        for (int shift = 56; shift >= 0; shift -= 8)
            file.push_back(std::uint8_t(value >> shift));
    };
    // The trailer's first eight bytes end with the width of an offset and the width of a
    // reference, both 2. Three 64-bit numbers follow.
    file.insert(file.end(), {0, 0, 0, 0, 0, 0, 2, 2});
    // A caller may pass a count that disagrees with the objects, to produce a trailer that lies
    // about the table.
    put64(objectCount.value_or(objects.size()));
    put64(top);
    put64(tableOffset);
    return file;
}

// An array object holding two-byte references.
Data arrayObject(const std::vector<std::uint16_t>& references) {
    Data object;
    // The marker's low four bits hold counts up to 14. The value 15 says that an integer object
    // with the real count follows, here a two-byte one (0x11): 200 references start with AF 11 00
    // C8.
    if (references.size() < 15) {
        object.push_back(std::uint8_t(0xA0 | references.size()));
    } else {
        object.push_back(0xAF);
        object.push_back(0x11);
        object.push_back(std::uint8_t(references.size() >> 8));
        object.push_back(std::uint8_t(references.size()));
    }
    for (std::uint16_t reference : references) {
        object.push_back(std::uint8_t(reference >> 8));
        object.push_back(std::uint8_t(reference));
    }
    return object;
}

// Marker 0x10 announces a one-byte integer, and the next byte is its value.
const Data integerSeven = {0x10, 7};

// Depth counts the arrays around the leaf, not the leaf itself: 0 gives the bare string and 2
// gives [["leaf"]]. The XML builder in LimitsXmlNesting counts the same way, so their results can
// be compared.
Value nestedArrays(std::size_t depth) {
    Value value("leaf");
    for (std::size_t i = 0; i < depth; ++i)
        value = Value(Array{std::move(value)});
    return value;
}

// Holds the edge values of each kind, such as the smallest and largest 64-bit integers, empty
// strings, data and containers, and non-ASCII text. Keys are deliberately unsorted ("z" before
// "a"), so a reader or writer that sorts them is caught.
Value sample() {
    return Value(Dictionary{
        {"string", "héllo ✓"},
        {"empty", ""},
        {"int", 42},
        {"negative", -5},
        {"min", std::numeric_limits<long long>::min()},
        {"max", std::numeric_limits<long long>::max()},
        {"real", 0.1},
        {"true", true},
        {"false", false},
        {"date", Date{123456789}},
        {"data", Data{0, 1, 255}},
        {"emptyData", Data{}},
        {"array", Array{Value(1), Value("two"), Value(Array{}), Value(Dictionary{})}},
        {"nested", Dictionary{{"z", 1}, {"a", Dictionary{{"deeper", 2.5}}}}},
        {"uid", Dictionary{{"CF$UID", 3}}},
    });
}

std::string text(const Data& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(PropertyList, RoundTripsEveryKindInBothFormats) {
    for (auto format : {PropertyList::Format::Binary, PropertyList::Format::Xml}) {
        SCOPED_TRACE(format == PropertyList::Format::Binary ? "binary" : "XML");
        auto bytes = PropertyList::write(sample(), format);
        ASSERT_TRUE(bytes) << bytes.error().message();
        EXPECT_EQ(PropertyList::isBinary(*bytes), format == PropertyList::Format::Binary);
        auto read = PropertyList::read(*bytes);
        ASSERT_TRUE(read) << read.error().message();
        EXPECT_EQ(*read, sample());
        // Key order is compared in its own right, so the check does not depend on whether
        // dictionary equality looks at order.
        EXPECT_EQ(read->dictionary()->keys(), sample().dictionary()->keys());
        EXPECT_EQ(read->operator[]("nested").dictionary()->keys(), (std::vector<std::string>{"z", "a"}));
    }
}

TEST(PropertyList, WritesTheStandardForms) {
    auto xml = PropertyList::write(Value(Dictionary{{"uid", Dictionary{{"CF$UID", 3}}}, {"n", -7}}),
                                   PropertyList::Format::Xml);
    ASSERT_TRUE(xml);
    EXPECT_THAT(text(*xml), HasSubstr("<key>CF$UID</key>\n\t\t<integer>3</integer>"));
    EXPECT_THAT(text(*xml), HasSubstr("<integer>-7</integer>"));

    // A one-key CF$UID dictionary becomes a real UID object (marker 0x80) in binary; a
    // scalar root is allowed.
    auto binary = PropertyList::write(Value(Dictionary{{"CF$UID", 3}}), PropertyList::Format::Binary);
    ASSERT_TRUE(binary);
    // The first object follows the 8-byte header directly, so ten bytes cover the header, the UID
    // marker 0x80 (one-byte value) and the value 3.
    EXPECT_EQ(text(*binary).substr(0, 10), std::string("bplist00\x80\x03", 10));
    auto scalar = PropertyList::read(*PropertyList::write(Value(7), PropertyList::Format::Binary));
    ASSERT_TRUE(scalar);
    EXPECT_EQ(*scalar, Value(7));
}

TEST(PropertyList, DatesAreAbsoluteTime) {
    // Binary dates keep their fraction, before 2001 too; XML dates hold whole seconds.
    const double times[] = {0, 10.25, -1.5, -9.75, -978307200 /* 1970 */, 1e9 + 0.5};
    for (double time : times) {
        SCOPED_TRACE(time);
        auto binary =
            PropertyList::read(*PropertyList::write(Value(Date{time}), PropertyList::Format::Binary));
        ASSERT_TRUE(binary);
        ASSERT_NE(binary->date(), nullptr);
        // A tolerance is used because the stored number may differ by rounding; a lost fraction,
        // such as 0.25, would still fail.
        EXPECT_NEAR(binary->date()->absoluteTime, time, 1e-6);
    }
    auto xml = PropertyList::write(Value(Date{-978307200}), PropertyList::Format::Xml);
    EXPECT_THAT(text(*xml), HasSubstr("<date>1970-01-01T00:00:00Z</date>"));
    // Has neither an XML declaration nor a document type, and must be readable all the same.
    std::string dated = "<plist><date>2001-01-02T00:00:30Z</date></plist>";
    auto read = PropertyList::read(Data(dated.begin(), dated.end()));
    ASSERT_TRUE(read) << read.error().message();
    // Seconds count from the start of 2001, so one day and 30 seconds is 86400 + 30 = 86430.
    EXPECT_EQ(*read, Value(Date{86430}));
}

TEST(PropertyList, RefusesValuesItCannotHold) {
    struct Case {
        const char* name;
        Value value;
        const char* error;
    };
    // An archivable object has no property list form of its own. The writer must refuse it and
    // name its class, even though encode() could supply a dictionary.
    class Thing : public foundation::Archivable {
        std::string className() const override { return "Thing"; }
        Dictionary encode() const override { return {}; }
    };
    // Strings with a NUL are built with an explicit length of 3, because a plain literal would
    // stop after "a". The bytes ED A0 80 would decode to U+D800, a surrogate, which UTF-8 forbids.
    // A date of 1e12 seconds lies more than 31,000 years after 2001.
    const Case cases[] = {
        {"null", Value(), "null cannot be stored"},
        {"null member", Value(Dictionary{{"key", Value()}}), "\"key\": null cannot be stored"},
        {"object", Value(Array{Value(std::make_shared<Thing>())}), "object of class Thing"},
        {"NUL in string", Value(std::string("a\0b", 3)), "NUL"},
        {"NUL in key", Value(Dictionary{{std::string("a\0b", 3), 1}}), "NUL"},
        {"invalid UTF-8", Value("\xff\xfe"), "not valid UTF-8"},
        {"truncated UTF-8", Value("ab\xe2\x9c"), "not valid UTF-8"},
        {"UTF-16 surrogate in UTF-8", Value("\xed\xa0\x80"), "not valid UTF-8"},
        {"date too late", Value(Date{1e12}), "outside the range"},
        {"date not a number", Value(Date{std::numeric_limits<double>::quiet_NaN()}), "outside the range"},
        {"too deep", nestedArrays(PropertyList::maximumDepth + 1), "nested more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both writers must refuse with the same wording, including values such as NaN dates that
        // a binary number could physically hold.
        for (auto format : {PropertyList::Format::Binary, PropertyList::Format::Xml}) {
            auto bytes = PropertyList::write(c.value, format);
            ASSERT_FALSE(bytes);
            EXPECT_THAT(bytes.error().message(), HasSubstr("write property list"));
            EXPECT_THAT(bytes.error().message(), HasSubstr(c.error));
        }
    }
    // Exactly the maximum depth is accepted by writer and reader. Together with the "too deep"
    // case, one level more, this pins the limit from both sides.
    auto deepest = nestedArrays(PropertyList::maximumDepth);
    auto written = PropertyList::write(deepest, PropertyList::Format::Binary);
    ASSERT_TRUE(written) << written.error().message();
    auto read = PropertyList::read(*written);
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(*read, deepest);
}

TEST(PropertyList, SharedReferencesExpandWithinLimits) {
    // Ten levels of arrays that each refer twice to the next: 1024 leaves from 11 objects.
    std::vector<Data> objects;
    // Object i refers twice to object i + 1, so the last array, object 9, points at object 10, the
    // integer.
    for (std::uint16_t i = 0; i < 10; ++i)
        objects.push_back(arrayObject({std::uint16_t(i + 1), std::uint16_t(i + 1)}));
    objects.push_back(integerSeven);
    auto read = PropertyList::read(binaryPlist(objects));
    ASSERT_TRUE(read) << read.error().message();
    const Value* cursor = &*read;
    // Following only the second element is enough: each level also compares it with the first, so
    // equality carries the check to all 1024 leaves.
    for (int level = 0; level < 10; ++level) {
        ASSERT_NE(cursor->array(), nullptr);
        ASSERT_EQ(cursor->array()->size(), 2u);
        EXPECT_EQ((*cursor->array())[0], (*cursor->array())[1]);
        cursor = &(*cursor->array())[1];
    }
    EXPECT_EQ(*cursor, Value(7));
}

TEST(PropertyList, RefusesHostileBinaryInput) {
    std::vector<Data> laughs; // 40 levels of doubling: a trillion values from 200 bytes
    for (std::uint16_t i = 0; i < 40; ++i)
        laughs.push_back(arrayObject({std::uint16_t(i + 1), std::uint16_t(i + 1)}));
    laughs.push_back(integerSeven);

    std::vector<Data> wideLaughs; // each level holds 200 references to a 1 MB data object
    // Marker 0x4F is data with its length in a following integer. Marker 0x12 makes that integer
    // four bytes wide, and 00 10 00 00 is 1 << 20, the number of bytes appended next.
    Data megabyte = {0x4F, 0x12, 0x00, 0x10, 0x00, 0x00};
    megabyte.resize(megabyte.size() + (1 << 20), 0xAB);
    // 200 references to object 1 make only 201 values but about 200 MB of data, so the expansion
    // limit has to take size into account and not just the number of values.
    wideLaughs.push_back(arrayObject(std::vector<std::uint16_t>(200, 1)));
    wideLaughs.push_back(megabyte);

    // A plain chain of 300 arrays without sharing or cycles, so that depth alone is what gets it
    // refused.
    std::vector<Data> deep;
    for (std::uint16_t i = 0; i < 300; ++i)
        deep.push_back(arrayObject({std::uint16_t(i + 1)}));
    deep.push_back(integerSeven);

    // The trailer is located from the end of the file, so losing one byte shifts its fields. Which
    // check then fails is left open, and the case asks only for the common prefix.
    Data truncated = binaryPlist({integerSeven});
    truncated.resize(truncated.size() - 1);
    Data offsetOutside = binaryPlist({integerSeven});
    // The byte just before the 32-byte trailer is the low half of the only offset. It changes from
    // 8 to 240, while the whole file is 44 bytes long.
    offsetOutside[offsetOutside.size() - 32 - 1] = 0xF0; // the one offset, past the table

    struct Case {
        const char* name;
        Data bytes;
        const char* error;
    };
    // Each fragment shows which check must fire, so an entry has to be valid up to its one defect.
    // A count of 1000 needs a 2000-byte table where 2 bytes exist, while 1 << 40 must already fail
    // the count limit. In the dictionary entries, D1 is one pair, followed by the key reference
    // and the value reference. In the string entry, 5F 10 FF claims 255 characters that are not
    // there.
    const Case cases[] = {
        {"shared references doubling", binaryPlist(laughs), "expands to more than"},
        {"shared references to large data", binaryPlist(wideLaughs), "expands to more than"},
        {"array containing itself", binaryPlist({arrayObject({0})}), "reference cycle"},
        {"two arrays in a loop", binaryPlist({arrayObject({1}), arrayObject({0})}), "reference cycle"},
        {"nesting", binaryPlist(deep), "nests more than"},
        {"reference out of range", binaryPlist({arrayObject({5})}), "refers to object 5"},
        {"top object out of range", binaryPlist({integerSeven}, 3), "top object out of range"},
        {"object count beyond the table", binaryPlist({integerSeven}, 0, 1000), "offset table outside"},
        {"huge object count", binaryPlist({integerSeven}, 0, 1ull << 40), "more than the limit"},
        {"offset outside the objects", offsetOutside, "outside the object area"},
        {"string longer than the file", binaryPlist({{0x5F, 0x10, 0xFF}}), "runs past"},
        {"unknown marker", binaryPlist({{0x70}}), "unknown marker"},
        {"UTF-16 key holding NUL",
         testing_support::readFileBytes(
             testing_support::fixturePath("foundation/nul-in-dictionary-key.bplist")),
         "key 1 holds a NUL"},
        {"ASCII key holding NUL", binaryPlist({{0xD1, 0, 1, 0, 2}, {0x52, 'a', 0}, integerSeven}),
         "key 1 holds a NUL"},
        {"key that is no string", binaryPlist({{0xD1, 0, 1, 0, 1}, integerSeven}), "key 1 is not a string"},
        {"truncated", truncated, "read property list"},
        {"header only", Data{'b', 'p', 'l', 'i', 's', 't', '0', '0'}, "too short"},
        {"other version", Data{'b', 'p', 'l', 'i', 's', 't', '1', '5', 0, 0}, "unsupported binary"},
        {"empty", Data{}, "no data"},
        {"neither", Data{'h', 'e', 'l', 'l', 'o'}, "neither a binary property list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = PropertyList::read(c.bytes);
        ASSERT_FALSE(read);
        EXPECT_THAT(read.error().message(), HasSubstr("read property list: "));
        EXPECT_THAT(read.error().message(), HasSubstr(c.error));
    }
}

TEST(PropertyList, LimitsXmlNesting) {
    // The comment before the root contains "<array>", which must not count as a level; if it did,
    // the document at exactly the maximum depth would be refused.
    auto xml = [](std::size_t depth) {
        std::string text = "<?xml version=\"1.0\"?><!-- <array> --><plist version=\"1.0\">";
        for (std::size_t i = 0; i < depth; ++i)
            text += "<array>";
        text += "<string>leaf</string>";
        for (std::size_t i = 0; i < depth; ++i)
            text += "</array>";
        text += "</plist>";
        return Data(text.begin(), text.end());
    };
    auto deepest = PropertyList::read(xml(PropertyList::maximumDepth));
    ASSERT_TRUE(deepest) << deepest.error().message();
    EXPECT_EQ(*deepest, nestedArrays(PropertyList::maximumDepth));

    auto tooDeep = PropertyList::read(xml(PropertyList::maximumDepth + 1));
    ASSERT_FALSE(tooDeep);
    EXPECT_THAT(tooDeep.error().message(), HasSubstr("nests more than 256 levels"));
    // Far deeper than the stack would take, were it handed to the parser.
    auto abyss = PropertyList::read(xml(200000));
    ASSERT_FALSE(abyss);
    EXPECT_THAT(abyss.error().message(), HasSubstr("nests more than"));
}

TEST(PropertyList, WritesFilesAtomicallyWithTheirMode) {
    testing_support::TemporaryDirectory folder;
    auto path = folder.path() / "org.example.plist";

    ASSERT_TRUE(PropertyList::writeFile(sample(), path, PropertyList::Format::Binary, 0600));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask drops the file type bits that stat() returns in the same field.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    auto read = PropertyList::readFile(path);
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(*read, sample());

    // Replaces the existing 0600 file with a 0644 one in the other format, showing that the mode
    // comes from the call and not from the file being replaced.
    ASSERT_TRUE(PropertyList::writeFile(Value(Array{Value(1)}), path, PropertyList::Format::Xml, 0644));
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    EXPECT_EQ(*PropertyList::readFile(path), Value(Array{Value(1)}));

    // A value that cannot be written leaves the file as it was, and no temporary file behind.
    auto refused = PropertyList::writeFile(Value(), path, PropertyList::Format::Binary, 0600);
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error().message(), HasSubstr(path.string()));
    EXPECT_EQ(*PropertyList::readFile(path), Value(Array{Value(1)}));
    // One entry means that only the target remains, so neither the successful writes nor the
    // refused one left anything beside it.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 1u);

    // The parent folder is not created on demand; the system's error is passed on with the path.
    auto missingFolder = PropertyList::writeFile(sample(), folder.path() / "no/such.plist",
                                                 PropertyList::Format::Binary, 0600);
    ASSERT_FALSE(missingFolder);
    EXPECT_THAT(missingFolder.error().message(), HasSubstr("no/such.plist: No such file or directory"));
}

TEST(PropertyList, ReadFileErrorsNameTheFile) {
    testing_support::TemporaryDirectory folder;
    auto missing = PropertyList::readFile(folder.path() / "absent.plist");
    ASSERT_FALSE(missing);
    EXPECT_THAT(missing.error().message(), HasSubstr("absent.plist: No such file or directory"));

    auto garbage = folder.path() / "garbage.plist";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(garbage) << "not a property list";
    auto refused = PropertyList::readFile(garbage);
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error().message(), HasSubstr("read property list " + garbage.string() + ": neither"));

    // A directory does exist, so the expected error is about its type and not about a missing
    // file.
    auto folderItself = PropertyList::readFile(folder.path());
    ASSERT_FALSE(folderItself);
    EXPECT_THAT(folderItself.error().message(), HasSubstr("not a regular file"));
}
