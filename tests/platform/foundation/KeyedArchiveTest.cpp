/*
 * Checks keyed archives from both ends. Sample objects are written by the archiver and read back,
 * and written bytes are also examined as a plain property list and by plistutil, so that a mistake
 * shared by writer and reader would still show. Malformed archives are built by hand with uid,
 * archiveOf and classDescription, whose object numbers start at 1 because entry 0 is $null.
 * Decoding the test classes needs testRegistry, which holds their factories. Changing sampleRoot
 * affects the counts and order that the layout test expects.
 */
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/PropertyList.h"

#include "tests/support/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using foundation::Archivable;
using foundation::ArchiveClassRegistry;
using foundation::Array;
using foundation::Data;
using foundation::Date;
using foundation::Dictionary;
using foundation::Error;
using foundation::KeyedArchiver;
using foundation::KeyedUnarchiver;
using foundation::PropertyList;
using foundation::Result;
using foundation::Value;
using testing::HasSubstr;

namespace {

// A leaf object with one field. The tests use it to see whether shared references stay one object,
// by comparing pointers, and whether a registered class is found through an ancestor's name.
class TestSound : public Archivable {
public:
    explicit TestSound(std::string id) : m_id(std::move(id)) {}
    std::string className() const override { return "TestSound"; }
    // The key has to match the one the factory in testRegistry looks for, or decoding fails with
    // "no SoundId".
    Dictionary encode() const override { return {{"SoundId", m_id}}; }
    const std::string& id() const { return m_id; }

private:
    std::string m_id;
};

// An object with fields of every kind and a nested object.
class TestAlarm : public Archivable {
public:
    TestAlarm(Dictionary fields) : m_fields(std::move(fields)) {}
    std::string className() const override { return "TestAlarm"; }
    std::vector<std::string> classHierarchy() const override { return {"TestAlarm", "TestBase", "NSObject"}; }
    Dictionary encode() const override { return m_fields; }
    std::shared_ptr<TestSound> sound() const { return m_fields["Sound"].objectAs<TestSound>(); }

private:
    Dictionary m_fields;
};

// Refers to itself through its fields once pointed at itself.
class Loop : public Archivable {
public:
    std::string className() const override { return "Loop"; }
    // lock gives an owning pointer for as long as the target lives; when m_next points at this
    // object, encoding next leads straight back here.
    Dictionary encode() const override { return {{"next", Value(m_next.lock())}}; }
    // Weak, because a shared pointer to itself would keep the object alive for good.
    std::weak_ptr<Archivable> m_next;
};

// One registry serves the tests that pass it. Both statics are set up on the first call, so each
// class is registered once.
ArchiveClassRegistry& testRegistry() {
    static ArchiveClassRegistry registry;
    static bool registered = [] {
        ArchiveClassRegistry& made = registry;
        // A factory reports bad input by returning an Error, which here also keeps a missing
        // string from being dereferenced below.
        made.registerClass("TestSound", [](const Dictionary& fields) -> Result<std::shared_ptr<Archivable>> {
            if (!fields["SoundId"].string())
                return Error("no SoundId");
            return std::shared_ptr<Archivable>(std::make_shared<TestSound>(*fields["SoundId"].string()));
        });
        // Accepts whatever fields it gets, so the loop case can use this class with a next field.
        made.registerClass("TestAlarm", [](const Dictionary& fields) -> Result<std::shared_ptr<Archivable>> {
            return std::shared_ptr<Archivable>(std::make_shared<TestAlarm>(fields));
        });
        // Refuses on purpose, to show that a factory's own text reaches the error after the object
        // number and class.
        made.registerClass("Broken", [](const Dictionary&) -> Result<std::shared_ptr<Archivable>> {
            return Error("volume out of range");
        });
        // Succeeds with a null pointer, which the unarchiver must report apart from an Error.
        made.registerClass("Empty", [](const Dictionary&) -> Result<std::shared_ptr<Archivable>> {
            return std::shared_ptr<Archivable>();
        });
        return true;
    }();
    EXPECT_TRUE(registered);
    return registry;
}

// Puts the same sound in three places, inside the alarm and twice in AllSounds, among values of
// many kinds. The layout test relies on its details: nine root keys with WakeUpTime first, two
// dates, and the string a used both as a tag and as a key.
Value sampleRoot(const std::shared_ptr<TestSound>& shared) {
    auto alarm = std::make_shared<TestAlarm>(Dictionary{
        {"Name", "Morning"},
        {"Volume", 0.8},
        {"SoundType", 2},
        {"Enabled", true},
        {"Sound", Value(shared)},
        {"Tags", Array{Value("a"), Value(1), Value()}},
        {"Extra", Dictionary{{"when", Date{12.5}}}},
        {"Missing", Value()},
    });
    return Value(Dictionary{
        {"WakeUpTime", 420},
        {"AccelerometerNoMotionTheshold", 0.015},
        {"Clocks24hMode", false},
        {"SelectedAlarmId", "rng-1"},
        {"Started", Date{-1234.25}},
        {"Blob", Data{0, 1, 2, 255}},
        {"Nested", Array{Value(Array{Value(1), Value(2.5)}), Value(Dictionary{{"z", 1}, {"a", Value()}})}},
        {"Empty", Dictionary{}},
        {"AllSounds", Array{Value(alarm), Value(shared), Value(shared)}},
    });
}

// The default key is the one archivedData writes when given none. A failed decode is recorded as a
// test failure and yields a null Value, so the error result is not dereferenced.
Value unarchive(const Data& bytes, std::string_view key = "data") {
    auto value = KeyedUnarchiver::unarchivedValue(bytes, key, testRegistry());
    EXPECT_TRUE(value) << value.error().message();
    return value ? *value : Value();
}

// The entries of the object table that are instances of className.
std::vector<const Dictionary*> instancesOf(const Value& archive, const std::string& className) {
    const Array& objects = *archive["$objects"].array();
    std::vector<const Dictionary*> found;
    for (const Value& object : objects) {
        const Dictionary* entry = object.dictionary();
        // Plain values and class descriptions have no $class and are passed over.
        if (!entry || !entry->contains("$class"))
            continue;
        // An instance does not carry its class name: its $class reference is an index into the
        // same table, where the description holds $classname.
        const Value& description = objects[std::size_t((*entry)["$class"]["CF$UID"].intValue())];
        if (description["$classname"].stringValue() == className)
            found.push_back(entry);
    }
    return found;
}

// Builds a reference to an entry of the object table in the form a property list gives it, for
// example uid(0) for $null.
Value uid(long long index) {
    return Value(Dictionary{{"CF$UID", index}});
}

// Wraps the given objects in the frame of an archive whose top-level key is root. In archiveOf({a,
// b}) a becomes object 1 and b object 2, and top refers to object 1 unless told otherwise.
Value archiveOf(Array objects, Value top = uid(1)) {
    objects.insert(objects.begin(), Value("$null"));
    return Value(Dictionary{{"$archiver", "NSKeyedArchiver"},
                            {"$version", 100000},
                            {"$top", Dictionary{{"root", top}}},
                            {"$objects", std::move(objects)}});
}

// NSObject is given as the sole ancestor, so an unregistered name such as NSWindow has no known
// class to fall back on.
Value classDescription(std::string name) {
    return Value(Dictionary{{"$classname", name}, {"$classes", Array{Value(name), Value("NSObject")}}});
}

} // namespace

TEST(KeyedArchive, RoundTripsValuesAndObjects) {
    auto shared = std::make_shared<TestSound>("amb-rain");
    Value root = sampleRoot(shared);
    auto bytes = KeyedArchiver::archivedData(root);
    ASSERT_TRUE(bytes) << bytes.error().message();
    EXPECT_TRUE(PropertyList::isBinary(*bytes));

    Value decoded = unarchive(*bytes);
    EXPECT_EQ(decoded, root);
    // The order of keys is compared on its own, and the nested z before a would give away any
    // sorting.
    EXPECT_EQ(decoded.dictionary()->keys(), root.dictionary()->keys());
    EXPECT_EQ(decoded["Nested"].array()->at(1).dictionary()->keys(), (std::vector<std::string>{"z", "a"}));

    const Array& sounds = *decoded["AllSounds"].array();
    auto alarm = sounds[0].objectAs<TestAlarm>();
    ASSERT_NE(alarm, nullptr);
    ASSERT_NE(alarm->sound(), nullptr);
    EXPECT_EQ(alarm->sound()->id(), "amb-rain");
    // One object referred to three times decodes to one object.
    EXPECT_EQ(sounds[1].objectAs<TestSound>(), alarm->sound());
    EXPECT_EQ(sounds[2].objectAs<TestSound>(), alarm->sound());
    EXPECT_EQ(alarm->encode()["Extra"]["when"], Value(Date{12.5}));
    EXPECT_TRUE(alarm->encode()["Missing"].isNull());
}

TEST(KeyedArchive, WritesTheStandardLayout) {
    auto shared = std::make_shared<TestSound>("amb-rain");
    auto bytes = KeyedArchiver::archivedData(sampleRoot(shared));
    ASSERT_TRUE(bytes);
    // Reading the bytes as a property list leaves the unarchiver out of it, so the references stay
    // visible.
    auto plain = PropertyList::read(*bytes);
    ASSERT_TRUE(plain) << plain.error().message();
    const Value& archive = *plain;

    EXPECT_EQ(archive["$archiver"], Value("NSKeyedArchiver"));
    EXPECT_EQ(archive["$version"], Value(100000));
    EXPECT_EQ(archive["$top"], Value(Dictionary{{"data", uid(1)}}));
    const Array& objects = *archive["$objects"].array();
    EXPECT_EQ(objects[0], Value("$null"));

    // The root: a dictionary object with its keys, then its values, as references.
    const Value& root = objects[1];
    ASSERT_EQ(root["NS.keys"].array()->size(), 9u);
    // Keys and values are parallel lists of references: position 0 in both gives WakeUpTime and
    // 420.
    EXPECT_EQ(objects[std::size_t(root["NS.keys"].array()->at(0)["CF$UID"].intValue())], Value("WakeUpTime"));
    EXPECT_EQ(objects[std::size_t(root["NS.objects"].array()->at(0)["CF$UID"].intValue())], Value(420));
    const Value& rootClass = objects[std::size_t(root["$class"]["CF$UID"].intValue())];
    EXPECT_EQ(rootClass, Value(Dictionary{{"$classname", "NSMutableDictionary"},
                                          {"$classes", Array{Value("NSMutableDictionary"),
                                                             Value("NSDictionary"), Value("NSObject")}}}));

    // An object's numbers are in its own entry; its string is a reference.
    auto alarms = instancesOf(archive, "TestAlarm");
    ASSERT_EQ(alarms.size(), 1u);
    const Dictionary& alarm = *alarms[0];
    EXPECT_EQ(alarm["Volume"], Value(0.8));
    EXPECT_EQ(alarm["SoundType"], Value(2));
    EXPECT_EQ(alarm["Enabled"], Value(true));
    // A null field points at entry 0, whereas a null inside an array or dictionary gets an NSNull
    // object.
    EXPECT_EQ(alarm["Missing"], uid(0));
    EXPECT_EQ(objects[std::size_t(alarm["Name"]["CF$UID"].intValue())], Value("Morning"));
    const Value& alarmClass = objects[std::size_t(alarm["$class"]["CF$UID"].intValue())];
    EXPECT_EQ(alarmClass["$classes"], Value(Array{Value("TestAlarm"), Value("TestBase"), Value("NSObject")}));

    // Shared objects, equal strings and one NSNull are written once; dates are NSDate.
    EXPECT_EQ(instancesOf(archive, "TestSound").size(), 1u);
    // The sample has two such nulls, in Tags and under a in Nested, and they share one entry.
    EXPECT_EQ(instancesOf(archive, "NSNull").size(), 1u);
    EXPECT_EQ(std::count(objects.begin(), objects.end(), Value("a")), 1);
    auto dates = instancesOf(archive, "NSDate");
    ASSERT_EQ(dates.size(), 2u);
    // Started comes before AllSounds in the root, so its date is entered ahead of the one inside
    // the alarm.
    EXPECT_EQ((*dates[0])["NS.time"], Value(-1234.25));
}

// An outside program reads the archive, so this also fails where plistutil is not installed.
TEST(KeyedArchive, OutputIsReadByPlistutil) {
    testing_support::TemporaryDirectory folder;
    auto archivePath = folder.path() / "settings.archive";
    auto xmlPath = folder.path() / "settings.xml";
    Value root(Dictionary{{"WakeUpTime", 420}, {"SelectedAlarmId", "rng-1"}, {"List", Array{Value(1.5)}}});
    ASSERT_TRUE(KeyedArchiver::writeFile(root, archivePath, "data", 0600));

    std::string command = "plistutil -i '" + archivePath.string() + "' -o '" + xmlPath.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::stringstream xml;
    xml << std::ifstream(xmlPath).rdbuf();
    EXPECT_THAT(xml.str(), HasSubstr("<key>$archiver</key>\n\t<string>NSKeyedArchiver</string>"));
    EXPECT_THAT(xml.str(), HasSubstr("<string>$null</string>"));
    EXPECT_THAT(xml.str(), HasSubstr("<key>CF$UID</key>"));
    EXPECT_THAT(xml.str(), HasSubstr("<string>NSMutableDictionary</string>"));

    // And the XML form reads back the same.
    auto decoded = KeyedUnarchiver::readFile(xmlPath);
    ASSERT_TRUE(decoded) << decoded.error().message();
    EXPECT_EQ(*decoded, root);
}

TEST(KeyedArchive, TopLevelKeys) {
    KeyedArchiver archiver;
    ASSERT_TRUE(archiver.encode("first", Value("one")));
    ASSERT_TRUE(archiver.encode("count", Value(3)));
    ASSERT_TRUE(archiver.encode("nothing", Value()));
    auto bytes = archiver.encodedData();
    ASSERT_TRUE(bytes);
    auto unarchiver = KeyedUnarchiver::fromData(*bytes);
    ASSERT_TRUE(unarchiver);
    EXPECT_EQ(unarchiver->keys(), (std::vector<std::string>{"first", "count", "nothing"}));
    EXPECT_EQ(*unarchiver->decode("first"), Value("one"));
    EXPECT_EQ(*unarchiver->decode("count"), Value(3)); // stored in "$top" itself
    EXPECT_TRUE(unarchiver->decode("nothing")->isNull());
    // An absent key decodes to null just like one stored as null; keys() is what tells them apart.
    EXPECT_TRUE(unarchiver->decode("absent")->isNull());
    EXPECT_EQ(*unarchiver->decode("first"), Value("one")) << "decoding again gives the same";
}

TEST(KeyedArchive, RefusesWhatItCannotEncode) {
    auto loop = std::make_shared<Loop>();
    loop->m_next = loop;
    // An object's entry keeps its class reference under $class, so a field of that name would
    // collide with it.
    class Reserved : public Archivable {
        std::string className() const override { return "Reserved"; }
        Dictionary encode() const override { return {{"$class", 1}}; }
    };
    Value deep(1);
    // Counting from 0 through maximumDepth makes one array more than allowed, 257 for a limit of
    // 256.
    for (std::size_t i = 0; i <= KeyedArchiver::maximumDepth; ++i)
        deep = Value(Array{deep});

    struct Case {
        const char* name;
        Value value;
        const char* error;
    };
    const Case cases[] = {
        {"object referring to itself", Value(loop),
         "Loop \"next\": an object of class Loop refers back to itself"},
        {"field named $class", Value(std::make_shared<Reserved>()), "field named \"$class\""},
        {"too deep", deep, "nested more than 256 levels"},
        {"string not UTF-8", Value(Array{Value("\xff")}), "not valid UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = KeyedArchiver::archivedData(c.value);
        ASSERT_FALSE(bytes);
        EXPECT_THAT(bytes.error().message(), HasSubstr("encode keyed archive"));
        EXPECT_THAT(bytes.error().message(), HasSubstr(c.error));
    }
}

TEST(KeyedArchive, RefusesMalformedArchives) {
    Value arrayClass = classDescription("NSArray");
    Value dictionaryClass = classDescription("NSDictionary");
    // classIndex is the table position of the array class, which each case has to work out by hand
    // from where it places that class.
    auto arrayOf = [](Array references, long long classIndex) {
        return Value(Dictionary{{"NS.objects", std::move(references)}, {"$class", uid(classIndex)}});
    };
    // Forty arrays that each refer twice to the next: a trillion values when expanded.
    Array doubling;
    // Objects 1 to 40 each point twice at the next, 41 is the leaf and 42 the class. The expansion
    // has 2 to the 40th leaves, about 1.1 trillion, but is just 40 levels deep, so the limit on
    // values stops it and not the one on depth.
    for (long long i = 1; i <= 40; ++i)
        doubling.push_back(arrayOf({uid(i + 1), uid(i + 1)}, 42));
    doubling.push_back(Value("leaf"));
    doubling.push_back(arrayClass);
    Array deep;
    // The opposite shape: 300 arrays in a chain, with the leaf at 301 and the class at 302. It has
    // few values and trips the depth limit of 256.
    for (long long i = 1; i <= 300; ++i)
        deep.push_back(arrayOf({uid(i + 1)}, 302));
    deep.push_back(Value("leaf"));
    deep.push_back(arrayClass);

    struct Case {
        const char* name;
        Value archive;
        const char* error;
    };
    // Object numbers count from 1 with $null in front, so two given objects make the table of 3
    // that the range error reports.
    const Case cases[] = {
        {"unregistered class",
         archiveOf({Value(Dictionary{{"$class", uid(2)}}), classDescription("NSWindow")}),
         "object 1 is of class NSWindow, which this program does not know"},
        {"reference out of range", archiveOf({arrayOf({uid(9)}, 2), arrayClass}),
         "reference to object 9 lies outside the table of 3"},
        {"top reference out of range", archiveOf({}, uid(4)), "outside the table"},
        {"array containing itself", archiveOf({arrayOf({uid(1)}, 2), arrayClass}),
         "object 1 refers back to itself"},
        {"two objects in a loop",
         archiveOf({Value(Dictionary{{"next", uid(3)}, {"$class", uid(2)}}), classDescription("TestAlarm"),
                    Value(Dictionary{{"next", uid(1)}, {"$class", uid(2)}})}),
         "refers back to itself"},
        {"number where a reference belongs", archiveOf({arrayOf({Value(5)}, 2), arrayClass}),
         "something other than a reference in \"NS.objects\""},
        {"no array where one belongs",
         archiveOf({Value(Dictionary{{"NS.objects", uid(0)}, {"$class", uid(2)}}), arrayClass}),
         "no \"NS.objects\" array"},
        {"keys and values differ in number",
         archiveOf(
             {Value(Dictionary{{"NS.keys", Array{uid(3)}}, {"NS.objects", Array{}}, {"$class", uid(2)}}),
              dictionaryClass, Value("k")}),
         "1 keys for 0 values"},
        {"key not a string",
         archiveOf({Value(Dictionary{
                        {"NS.keys", Array{uid(3)}}, {"NS.objects", Array{uid(3)}}, {"$class", uid(2)}}),
                    dictionaryClass, Value(7)}),
         "key that is not a string"},
        {"class not a reference", archiveOf({Value(Dictionary{{"$class", Value("NSArray")}})}),
         "no valid reference to its class"},
        {"class without a name", archiveOf({Value(Dictionary{{"$class", uid(2)}}), Value(Dictionary{})}),
         "without \"$classname\""},
        {"object that is an array", archiveOf({Value(Array{})}), "neither a value nor an object"},
        {"date without a time",
         archiveOf({Value(Dictionary{{"NS.time", "soon"}, {"$class", uid(2)}}), classDescription("NSDate")}),
         "no \"NS.time\" number"},
        {"UUID of the wrong size",
         archiveOf({Value(Dictionary{{"NS.uuidbytes", Data{1, 2}}, {"$class", uid(2)}}),
                    classDescription("NSUUID")}),
         "holds 2 bytes, not 16"},
        {"decoder failing", archiveOf({Value(Dictionary{{"$class", uid(2)}}), classDescription("Broken")}),
         "object 1 (Broken): volume out of range"},
        {"decoder making nothing",
         archiveOf({Value(Dictionary{{"$class", uid(2)}}), classDescription("Empty")}),
         "its decoder made nothing"},
        {"expanding shared references", archiveOf(doubling), "expands to more than 1000000 values"},
        {"nesting", archiveOf(deep), "nests more than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The outer frame of each archive is intact, so opening it succeeds and the error surfaces
        // when root is decoded.
        auto unarchiver = KeyedUnarchiver::fromValue(c.archive, testRegistry());
        ASSERT_TRUE(unarchiver) << unarchiver.error().message();
        auto value = unarchiver->decode("root");
        ASSERT_FALSE(value);
        EXPECT_THAT(value.error().message(), HasSubstr("read keyed archive: \"root\": "));
        EXPECT_THAT(value.error().message(), HasSubstr(c.error));
    }
}

TEST(KeyedArchive, RefusesWhatIsNoKeyedArchive) {
    // Starts from a fresh, complete frame each time and removes one key, so a case fails for that
    // key alone.
    auto withOut = [](std::string_view key) {
        Value archive = archiveOf({});
        archive.dictionary()->erase(key);
        return archive;
    };
    // An empty table leaves the default top reference pointing past its end, which does not matter
    // as these archives are refused before anything is decoded.
    Value otherArchiver = archiveOf({});
    otherArchiver.dictionary()->set("$archiver", "NSArchiver");
    Value otherVersion = archiveOf({});
    otherVersion.dictionary()->set("$version", 200000);

    struct Case {
        const char* name;
        Value archive;
        const char* error;
    };
    const Case cases[] = {
        {"array", Value(Array{}), "its root is not a dictionary"},
        {"no archiver", withOut("$archiver"), "no \"$archiver\" \"NSKeyedArchiver\""},
        {"other archiver", otherArchiver, "no \"$archiver\""},
        {"other version", otherVersion, "unsupported \"$version\""},
        {"no objects", withOut("$objects"), "no \"$objects\" array"},
        {"no top", withOut("$top"), "no \"$top\" dictionary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto unarchiver = KeyedUnarchiver::fromValue(c.archive);
        ASSERT_FALSE(unarchiver);
        EXPECT_THAT(unarchiver.error().message(), HasSubstr("read keyed archive: "));
        EXPECT_THAT(unarchiver.error().message(), HasSubstr(c.error));
    }
    // These bytes are no property list at all; the message must show both layers, archive first
    // and property list second.
    Data garbage = {'n', 'o', 'p', 'e'};
    auto fromGarbage = KeyedUnarchiver::unarchivedValue(garbage);
    ASSERT_FALSE(fromGarbage);
    EXPECT_THAT(fromGarbage.error().message(), HasSubstr("read keyed archive: read property list: "));

    testing_support::TemporaryDirectory folder;
    auto missing = KeyedUnarchiver::readFile(folder.path() / ".Settings.archive");
    ASSERT_FALSE(missing);
    EXPECT_THAT(missing.error().message(), HasSubstr(".Settings.archive: No such file or directory"));
}

TEST(KeyedArchive, ClassesFallBackToKnownAncestors) {
    // An unknown subclass of a standard class decodes as that class; a registered class
    // wins over its standard ancestor.
    Value subclass = archiveOf(
        {Value(Dictionary{{"NS.objects", Array{uid(3)}}, {"$class", uid(2)}}),
         Value(Dictionary{{"$classname", "MyList"}, {"$classes", Array{Value("MyList"), Value("NSArray")}}}),
         Value("x")});
    // No registry is passed: NSArray, second in $classes, is known without one.
    EXPECT_EQ(*KeyedUnarchiver::fromValue(subclass)->decode("root"), Value(Array{Value("x")}));

    Value sound =
        archiveOf({Value(Dictionary{{"SoundId", uid(3)}, {"$class", uid(2)}}),
                   Value(Dictionary{{"$classname", "TestSoundPlus"},
                                    {"$classes", Array{Value("TestSoundPlus"), Value("TestSound")}}}),
                   Value("rng-2")});
    // TestSoundPlus is not registered, so the search goes on to TestSound, whose factory gets the
    // fields. The unarchiver is a temporary, and decoded has to own its value once this line ends.
    auto decoded = KeyedUnarchiver::fromValue(sound, testRegistry())->decode("root");
    ASSERT_TRUE(decoded) << decoded.error().message();
    ASSERT_NE(decoded->objectAs<TestSound>(), nullptr);
    EXPECT_EQ(decoded->objectAs<TestSound>()->id(), "rng-2");
}
