/*
 * Checks that a KRSchemeData written to a keyed archive reads back with its fields and entry
 * classes intact, and that deserialize turns down archives of the wrong shape. The first two tests
 * archive real objects, one reading them back and one looking at the raw property list. The
 * refusal test goes around the real classes: ForeignObject writes a chosen class name and chosen
 * fields straight through KeyedArchiver. The last test reads a file made by a Python script, so
 * that writer and reader are not merely agreeing with each other.
 */
#include "migration/KRSchemeData.h"
#include "migration/StatEntry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace orvelle {
namespace {

using foundation::Array;
using foundation::Dictionary;
using foundation::Value;

// Sets a destination as well, so that a reader can tell a field the archive leaves out from one
// that never had a value.
std::shared_ptr<StatEntry> night(const std::string& name, std::int64_t size) {
    auto entry = std::make_shared<StatEntry>();
    entry->setName(name);
    entry->setSourceRelativeFolder("/Documents/stat/" + name);
    entry->setTotalSize(size);
    entry->setFileEntries({"/eventlog.dat", "/stats.dat"});
    entry->setDestinationFolder("/somewhere/" + name);
    return entry;
}

TEST(KRSchemeDataTest, ArchiveKeepsClassesAndFieldsButNotTheDestination) {
    auto folder = std::make_shared<KRMigrationEntry>();
    folder->setName("Preferences");
    folder->setSourceRelativeFolder("/Library/Preferences");
    // The size does not fit in 32 bits (the unsigned limit is 4,294,967,295), so a narrowing on
    // either side of the archive would change it. The list mixes two classes to show that each
    // entry keeps its own.
    KRSchemeData offer("ruvuzazozu", "Sibling", {night("1700000000", 5'000'000'000), folder});

    auto data = offer.serialize();
    ASSERT_TRUE(data) << data.error().message();
    auto read = KRSchemeData::deserialize(*data);
    ASSERT_TRUE(read) << read.error().message();

    EXPECT_EQ((*read)->scheme(), "ruvuzazozu");
    EXPECT_EQ((*read)->title(), "Sibling");
    ASSERT_EQ((*read)->entries().size(), 2u);
    // The cast fails if the entry came back as its base class. It is an ASSERT because the pointer
    // is used right below.
    auto first = std::dynamic_pointer_cast<StatEntry>((*read)->entries()[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "1700000000");
    EXPECT_EQ(first->sourceRelativeFolder(), "/Documents/stat/1700000000");
    EXPECT_EQ(first->totalSize(), 5'000'000'000);
    EXPECT_EQ(first->fileEntries(), (std::vector<std::string>{"/eventlog.dat", "/stats.dat"}));
    // night() had set "/somewhere/1700000000", so an empty folder here means the archive did not
    // carry it.
    EXPECT_TRUE(first->destinationFolder().empty());
    const auto& second = *(*read)->entries()[1];
    EXPECT_EQ(second.className(), "KRMigrationEntry");
    EXPECT_EQ(second.name(), "Preferences");
}

TEST(KRSchemeDataTest, ArchiveHasItsRootUnderRootAndTheSizeByReference) {
    auto data = KRSchemeData("ruvuzazozu", "Sibling", {night("1700000000", 77)}).serialize();
    ASSERT_TRUE(data);
    auto archive = foundation::PropertyList::read(*data);
    ASSERT_TRUE(archive) << archive.error().message();
    const Value& top = (*archive)["$top"];
    ASSERT_NE(top["root"].dictionary(), nullptr);
    EXPECT_EQ(top.dictionary()->size(), 1u);

    const Array& objects = *(*archive)["$objects"].array();
    bool found = false;
    for (const Value& object : objects) {
        if (!object["entryName"].isNull()) {
            found = true;
            // In a keyed archive a reference is a UID, an index into $objects. The size is
            // therefore not found in the entry itself: its UID leads to a separate object, and
            // that one holds 77.
            auto uid = object["TotalSizeKey"]["CF$UID"].integer();
            ASSERT_TRUE(uid.has_value());
            EXPECT_EQ(objects.at(static_cast<std::size_t>(*uid)), Value(77));
        }
    }
    // Without this flag an archive holding no entry record would pass, as the loop would have
    // compared nothing.
    EXPECT_TRUE(found);
}

// An object that archives under any class name with any fields: the records as a careless
// or hostile program might write them.
class ForeignObject : public foundation::Archivable {
public:
    ForeignObject(std::string name, Dictionary fields)
        : m_name(std::move(name)), m_fields(std::move(fields)) {}
    std::string className() const override { return m_name; }
    Dictionary encode() const override { return m_fields; }

private:
    std::string m_name;
    Dictionary m_fields;
};

Value foreign(std::string name, Dictionary fields) {
    return Value(std::make_shared<ForeignObject>(std::move(name), std::move(fields)));
}

// Good in everything but the entry handed in, so a refusal can be put down to that entry.
Value schemeWith(Value entry) {
    return foreign("KRSchemeData",
                   {{"scheme", "ruvuzazozu"}, {"title", "Sibling"}, {"entries", Array{entry}}});
}

TEST(KRSchemeDataTest, MalformedRecordsAreRefused) {
    // The starting point of the cases below. Most of them change one thing in it, which keeps the
    // cause of each refusal plain.
    Dictionary goodEntry{{"entryName", "1700000000"},
                         {"SourcePathKey", "/Documents/stat/1700000000"},
                         {"TotalSizeKey", 10},
                         {"FileEntries", Array{"/eventlog.dat"}}};
    // Works on a copy, so one case does not leak into the next. entryWith("entryName", 5) gives an
    // entry whose name is the number 5 while folder, size and files stay good.
    auto entryWith = [&](std::string key, Value value) {
        Dictionary fields = goodEntry;
        fields.set(std::move(key), std::move(value));
        return schemeWith(foreign("StatEntry", std::move(fields)));
    };
    struct Case {
        const char* what;
        Value root;
    };
    // The first six cases spoil a field of the entry, the next two the entry itself, and the last
    // four the scheme or the root. The list in the last case holds a good scheme, yet it is
    // refused because the root itself has to be the scheme.
    const Case cases[] = {
        {"name that is a number", entryWith("entryName", 5)},
        {"folder that is a list", entryWith("SourcePathKey", Array{"/Documents"})},
        {"size that is a text", entryWith("TotalSizeKey", "10")},
        {"size that is a fraction", entryWith("TotalSizeKey", 1.5)},
        {"files that are a text", entryWith("FileEntries", "/eventlog.dat")},
        {"a file that is a number", entryWith("FileEntries", Array{"/a", 3})},
        {"an entry of another class", schemeWith(foreign("NSFileWrapper", goodEntry))},
        {"an entry that is a text", schemeWith(Value("1700000000"))},
        {"entries that are a dictionary", foreign("KRSchemeData", {{"entries", Dictionary{{"a", 1}}}})},
        {"a scheme that is data", foreign("KRSchemeData", {{"scheme", foundation::Data{1, 2}}})},
        {"a root that is an entry", foreign("StatEntry", goodEntry)},
        {"a root that is a list", Value(Array{schemeWith(foreign("StatEntry", goodEntry))})},
    };
    for (const Case& test : cases) {
        auto data = foundation::KeyedArchiver::archivedData(test.root, "root");
        ASSERT_TRUE(data) << test.what;
        EXPECT_FALSE(KRSchemeData::deserialize(*data)) << test.what;
    }
    // The counterpart to the refusals: the same helpers with an unchanged entry are accepted, so
    // the cases fail for what they change and not for being written by ForeignObject.
    auto good = foundation::KeyedArchiver::archivedData(schemeWith(foreign("StatEntry", goodEntry)), "root");
    ASSERT_TRUE(good);
    EXPECT_TRUE(KRSchemeData::deserialize(*good));

    // Called without a key, the archiver files the root under "data". The content is as good as
    // before, but deserialize looks under "root" and must report a failure.
    auto underData = foundation::KeyedArchiver::archivedData(schemeWith(foreign("StatEntry", goodEntry)));
    ASSERT_TRUE(underData);
    EXPECT_FALSE(KRSchemeData::deserialize(*underData));
    // Begins with the marker of a binary property list but has no valid body, so a reader that
    // trusted the first eight bytes alone would go wrong here.
    const std::string garbage = "bplist00 not really";
    EXPECT_FALSE(KRSchemeData::deserialize(
        std::span(reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size())));
    // Empty input has to end in an error result as well.
    EXPECT_FALSE(KRSchemeData::deserialize({}));
}

TEST(KRSchemeDataTest, ReadsRecordsWrittenByAnotherProgram) {
    if (!testing_support::ChildProcess::inPath("python3"))
        GTEST_SKIP() << "python3 is not installed";
    testing_support::TemporaryDirectory folder;
    auto file = folder.path() / "entries.list";
    // A run that does not end with 0 stops the test here, before a file that may not exist is
    // read.
    ASSERT_EQ(testing_support::ChildProcess::run({"python3", ORVELLE_ENTRIES_LIST_WRITER, file.string()}), 0);

    auto read = KRSchemeData::deserialize(testing_support::readFileBytes(file));
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ((*read)->scheme(), "ruvuzazozu");
    EXPECT_EQ((*read)->title(), "Sibling");
    ASSERT_EQ((*read)->entries().size(), 2u);
    const auto& first = *(*read)->entries()[0];
    EXPECT_EQ(first.className(), "StatEntry");
    // The name has a fraction, so names must be kept as text and not turned into whole numbers.
    EXPECT_EQ(first.name(), "1700000000.25");
    EXPECT_EQ(first.totalSize(), 12345);
    EXPECT_EQ(first.fileEntries(), std::vector<std::string>{"/eventlog.dat"});
    // The second entry is told from the first by its size, 7 against 12345, which also shows that
    // the order of the list is kept.
    EXPECT_EQ((*read)->entries()[1]->totalSize(), 7);
    EXPECT_EQ((*read)->entries()[1]->sourceRelativeFolder(), "/Documents/stat/1700086400");
}

} // namespace
} // namespace orvelle
