/*
 * Flattens a tree of Values into one table of entries that refer to each other by index, then
 * writes that table as a property list. Encoder does the work: encode passes a value to field,
 * which either keeps it inline or has object add it to the table and returns a reference. An
 * entry's slot is reserved before its children are visited, so a parent comes before the children
 * it adds. The maps from scalars, class names and object addresses to indexes persist across
 * encode calls, so values under different top-level keys share entries.
 */
#include "platform/foundation/KeyedArchiver.h"

#include "platform/foundation/File.h"
#include "platform/foundation/PropertyList.h"

#include <fmt/format.h>

#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace foundation {
namespace {

Value reference(std::uint64_t index) {
    return Value(Dictionary{{"CF$UID", static_cast<long long>(index)}});
}

// A key under which equal scalars share one entry of the object table: the type, then
// the bytes of the value (so that 1, 1.0 and true stay apart).
std::string scalarKey(const Value& value) {
    auto bytesOf = [](char tag, const void* bytes, std::size_t size) {
        std::string key(1, tag);
        key.append(static_cast<const char*>(bytes), size);
        return key;
    };
    switch (value.type()) {
    case Value::Type::Bool:
        return std::string(*value.boolean() ? "b1" : "b0");
    case Value::Type::Integer: {
        std::int64_t integer = *value.integer();
        return bytesOf('i', &integer, sizeof integer);
    }
    case Value::Type::Real: {
        double real = *value.real();
        // The bits are compared, not the numbers, so 0.0 and -0.0 get separate entries.
        return bytesOf('r', &real, sizeof real);
    }
    case Value::Type::Date:
        return bytesOf('t', &value.date()->absoluteTime, sizeof(double));
    case Value::Type::String:
        return bytesOf('s', value.string()->data(), value.string()->size());
    case Value::Type::Data:
        return bytesOf('d', value.data()->data(), value.data()->size());
    default:
        return {};
    }
}

} // namespace

class KeyedArchiver::Encoder {
public:
    Encoder() { m_objects.push_back(Value("$null")); }

    Result<void> encode(std::string_view key, const Value& value) {
        // A failure can leave reserved slots unfilled and objects marked as in progress, so
        // nothing more may be added after it.
        if (m_failed)
            return Error("encode keyed archive: an earlier value failed");
        auto encoded = field(value, 0);
        if (!encoded) {
            m_failed = true;
            return encoded.error().withContext(fmt::format("encode keyed archive: \"{}\"", key));
        }
        m_top.set(std::string(key), std::move(*encoded));
        return {};
    }

    Value archive() const {
        return Value(Dictionary{{"$version", 100000},
                                {"$objects", m_objects},
                                {"$archiver", "NSKeyedArchiver"},
                                {"$top", m_top}});
    }

private:
    // A value as the entry of an object or of the top level holds it: numbers inline, null
    // as the null reference, anything else as a reference.
    Result<Value> field(const Value& value, std::size_t depth) {
        switch (value.type()) {
        case Value::Type::Null:
            return reference(0);
        case Value::Type::Bool:
        case Value::Type::Integer:
        case Value::Type::Real:
            return value;
        default: {
            auto index = object(value, depth);
            if (!index)
                return index.error();
            return reference(*index);
        }
        }
    }

    // The index of value's entry in the object table, adding it when needed. Inside arrays
    // and dictionaries null is the NSNull object.
    Result<std::uint64_t> object(const Value& value, std::size_t depth) {
        // The value given to encode has depth 0, so depth 256 is accepted and 257 refused. This
        // also bounds the recursion.
        if (depth > maximumDepth)
            return Error(fmt::format("nested more than {} levels deep", maximumDepth));
        switch (value.type()) {
        case Value::Type::Null:
            if (!m_nullIndex) {
                m_nullIndex = reserve();
                // classIndex may grow m_objects and move its entries. That works here because the
                // right side of an assignment is evaluated before the left, so the slot is looked
                // up after the growth.
                m_objects[*m_nullIndex] =
                    Value(Dictionary{{"$class", reference(classIndex({"NSNull", "NSObject"}))}});
            }
            return *m_nullIndex;
        case Value::Type::Bool:
        case Value::Type::Integer:
        case Value::Type::Real:
        case Value::Type::String:
        case Value::Type::Data:
        case Value::Type::Date:
            return scalar(value);
        case Value::Type::Array:
            return array(*value.array(), depth);
        case Value::Type::Dictionary:
            return dictionary(*value.dictionary(), depth);
        case Value::Type::Object:
            return archivable(*value.object(), depth);
        }
        return Error("value of an unknown type");
    }

    Result<std::uint64_t> scalar(const Value& value) {
        std::string key = scalarKey(value);
        if (auto found = m_scalars.find(key); found != m_scalars.end())
            return found->second;
        // In a fresh archive a date takes index 1 and its class 2; a different date after it takes
        // 3 and reuses class 2.
        std::uint64_t index = reserve();
        if (const Date* date = value.date()) {
            std::uint64_t classReference = classIndex({"NSDate", "NSObject"});
            m_objects[index] =
                Value(Dictionary{{"NS.time", date->absoluteTime}, {"$class", reference(classReference)}});
        } else {
            m_objects[index] = value;
        }
        m_scalars.emplace(std::move(key), index);
        return index;
    }

    // Elements are encoded before the entry is filled, as it needs their indexes. In a fresh
    // archive ["a", "a"] gets index 1, "a" gets 2 and the class 3, and "NS.objects" holds two
    // references to 2. Arrays themselves are not compared, so an equal array elsewhere gets an
    // entry of its own.
    Result<std::uint64_t> array(const Array& elements, std::size_t depth) {
        std::uint64_t index = reserve();
        Array references;
        references.reserve(elements.size());
        for (const Value& element : elements) {
            auto child = object(element, depth + 1);
            if (!child)
                return child.error();
            references.push_back(reference(*child));
        }
        std::uint64_t classReference = classIndex({"NSMutableArray", "NSArray", "NSObject"});
        m_objects[index] =
            Value(Dictionary{{"NS.objects", std::move(references)}, {"$class", reference(classReference)}});
        return index;
    }

    // Position i of "NS.keys" belongs to position i of "NS.objects", so both loops must walk the
    // entries in the same order. Keys go through scalar and share entries with equal strings
    // elsewhere: in {"a": "a"} both lists refer to one entry.
    Result<std::uint64_t> dictionary(const Dictionary& entries, std::size_t depth) {
        std::uint64_t index = reserve();
        Array keys;
        Array values;
        for (const auto& [key, element] : entries) {
            auto child = scalar(Value(key));
            if (!child)
                return child.error();
            keys.push_back(reference(*child));
        }
        for (const auto& [key, element] : entries) {
            auto child = object(element, depth + 1);
            if (!child)
                return child.error().withContext(fmt::format("\"{}\"", key));
            values.push_back(reference(*child));
        }
        std::uint64_t classReference = classIndex({"NSMutableDictionary", "NSDictionary", "NSObject"});
        m_objects[index] = Value(Dictionary{{"NS.keys", std::move(keys)},
                                            {"NS.objects", std::move(values)},
                                            {"$class", reference(classReference)}});
        return index;
    }

    // A finished object is found in m_archived and reused; one still in m_inProgress has been
    // reached again through its own fields, which is a cycle. On an error the object stays marked,
    // which has no effect because encode then refuses further values.
    Result<std::uint64_t> archivable(const std::shared_ptr<Archivable>& object, std::size_t depth) {
        const Archivable* identity = object.get();
        if (auto found = m_archived.find(identity); found != m_archived.end())
            return found->second;
        std::string className = object->className();
        if (m_inProgress.contains(identity))
            return Error(fmt::format("an object of class {} refers back to itself", className));

        // Objects are told apart by address, so none may go away while the archive is made.
        m_keptAlive.push_back(object);
        std::uint64_t index = reserve();
        m_inProgress.insert(identity);
        Dictionary entry;
        for (const auto& [key, element] : object->encode()) {
            // "$class" is set below from the hierarchy and would overwrite such a field.
            if (key == "$class")
                return Error(fmt::format("an object of class {} has a field named \"$class\"", className));
            // scalar has no failing path, so its result is used unchecked. The reference form puts
            // the number in the table; otherwise field keeps it inline.
            auto encoded = element.isNumber() && object->encodesNumberAsReference(key)
                               ? Result<Value>(reference(*scalar(element)))
                               : field(element, depth + 1);
            if (!encoded)
                return encoded.error().withContext(fmt::format("{} \"{}\"", className, key));
            entry.set(key, std::move(*encoded));
        }
        std::vector<std::string> hierarchy = object->classHierarchy();
        // classIndex takes the first name as the class itself, so className must lead: for
        // className "B" and a hierarchy of "A", "NSObject" the list becomes "B", "A", "NSObject".
        if (hierarchy.empty() || hierarchy.front() != className)
            hierarchy.insert(hierarchy.begin(), className);
        entry.set("$class", reference(classIndex(hierarchy)));
        m_objects[index] = Value(std::move(entry));
        m_inProgress.erase(identity);
        m_archived.emplace(identity, index);
        return index;
    }

    // The entry of the class dictionary of hierarchy.front(), added when first needed.
    std::uint64_t classIndex(const std::vector<std::string>& hierarchy) {
        // Classes are known by name alone: the ancestors recorded first for a name also stand for
        // later objects of that name. The hierarchy must not be empty.
        const std::string& name = hierarchy.front();
        if (auto found = m_classes.find(name); found != m_classes.end())
            return found->second;
        Array classes;
        for (const std::string& ancestor : hierarchy)
            classes.push_back(Value(ancestor));
        std::uint64_t index = reserve();
        m_objects[index] = Value(Dictionary{{"$classname", name}, {"$classes", std::move(classes)}});
        m_classes.emplace(name, index);
        return index;
    }

    // Appends a null placeholder and returns its index. Growing may move the entries, so callers
    // keep the index, not a reference into m_objects, across calls.
    std::uint64_t reserve() {
        m_objects.emplace_back();
        return m_objects.size() - 1;
    }

    // An entry's position is the number that references hold, so entries are never removed or
    // reordered.
    Array m_objects;
    Dictionary m_top;
    std::unordered_map<std::string, std::uint64_t> m_scalars;
    std::unordered_map<std::string, std::uint64_t> m_classes;
    std::unordered_map<const Archivable*, std::uint64_t> m_archived;
    std::unordered_set<const Archivable*> m_inProgress;
    std::vector<std::shared_ptr<Archivable>> m_keptAlive;
    std::optional<std::uint64_t> m_nullIndex;
    bool m_failed = false;
};

KeyedArchiver::KeyedArchiver() : m_encoder(std::make_unique<Encoder>()) {}

KeyedArchiver::~KeyedArchiver() = default;

Result<void> KeyedArchiver::encode(std::string_view key, const Value& value) {
    return m_encoder->encode(key, value);
}

Value KeyedArchiver::archive() const {
    return m_encoder->archive();
}

Result<Data> KeyedArchiver::encodedData() const {
    auto bytes = PropertyList::write(archive(), PropertyList::Format::Binary);
    if (!bytes)
        return bytes.error().withContext("encode keyed archive");
    return bytes;
}

Result<Data> KeyedArchiver::archivedData(const Value& root, std::string_view key) {
    KeyedArchiver archiver;
    if (auto encoded = archiver.encode(key, root); !encoded)
        return encoded.error();
    return archiver.encodedData();
}

// The bytes are complete before the path is written to, so a value that cannot be encoded leaves
// an existing file as it was.
Result<void> KeyedArchiver::writeFile(const Value& root, const std::filesystem::path& path,
                                      std::string_view key, unsigned mode) {
    auto bytes = archivedData(root, key);
    if (!bytes)
        return bytes.error().withContext(path.string());
    return File::writeAtomically(path, *bytes, mode);
}

} // namespace foundation
