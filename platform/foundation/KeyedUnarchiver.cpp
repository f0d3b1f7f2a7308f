/*
 * Reads a keyed archive back into Values by following references from the top level through the
 * object table. The factory functions have makeDecoder check the archive's outer shape and hand
 * copies of its table and top level to a Decoder. There, field handles inline values and object
 * handles references; entry finds an object's class by name, and standard or custom rebuilds it,
 * calling back into field and object for its members. A decoded entry is cached for later
 * references. Totals of produced values and bytes run across decode calls and bound how far a
 * small archive can expand.
 */
#include "platform/foundation/KeyedUnarchiver.h"

#include "platform/foundation/PropertyList.h"

#include <fmt/format.h>

#include <optional>

namespace foundation {
namespace {

// The standard classes, and what they decode to.
enum class StandardKind { Dictionary, Array, String, Date, Data, Null, Url, Uuid };

// Names must match exactly. The set classes decode to plain arrays that keep the archived order,
// and no duplicates are removed.
std::optional<StandardKind> standardKind(std::string_view className) {
    struct Entry {
        std::string_view name;
        StandardKind kind;
    };
    static constexpr Entry table[] = {
        {"NSDictionary", StandardKind::Dictionary},
        {"NSMutableDictionary", StandardKind::Dictionary},
        {"NSArray", StandardKind::Array},
        {"NSMutableArray", StandardKind::Array},
        {"NSSet", StandardKind::Array},
        {"NSMutableSet", StandardKind::Array},
        {"NSOrderedSet", StandardKind::Array},
        {"NSMutableOrderedSet", StandardKind::Array},
        {"NSString", StandardKind::String},
        {"NSMutableString", StandardKind::String},
        {"NSDate", StandardKind::Date},
        {"NSData", StandardKind::Data},
        {"NSMutableData", StandardKind::Data},
        {"NSNull", StandardKind::Null},
        {"NSURL", StandardKind::Url},
        {"NSUUID", StandardKind::Uuid},
    };
    for (const Entry& entry : table)
        if (entry.name == className)
            return entry.kind;
    return std::nullopt;
}

// The reference a {"CF$UID": n} dictionary holds.
std::optional<std::uint64_t> referenceOf(const Value& value) {
    const Dictionary* dictionary = value.dictionary();
    // Exactly one member is required: {"CF$UID": 5} is reference 5, while a dictionary with a
    // further key is ordinary data. Negative numbers are refused below, so the cast cannot wrap.
    if (!dictionary || dictionary->size() != 1)
        return std::nullopt;
    const Value* uid = dictionary->find("CF$UID");
    if (!uid || !uid->integer() || *uid->integer() < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(*uid->integer());
}

std::size_t payloadBytes(const Value& value) {
    if (const std::string* text = value.string())
        return text->size();
    if (const Data* data = value.data())
        return data->size();
    return 0;
}

// A URL relative to a base, joined as a browser joins a link to its page. Dot segments
// are kept as they are.
std::string resolveUrl(const std::string& base, const std::string& relative) {
    if (base.empty())
        return relative;
    // A colon before any "/", "?" or "#" ends a scheme, so "x:y" stands alone, while "p/x:y" is a
    // relative path. A colon at position 0 has no scheme before it.
    std::size_t colon = relative.find(':');
    std::size_t firstSeparator = relative.find_first_of("/?#");
    if (colon != std::string::npos && colon > 0 &&
        (firstSeparator == std::string::npos || colon < firstSeparator))
        return relative; // has a scheme of its own
    // Must come before the calls of front() below, which need a character.
    if (relative.empty())
        return base;

    std::size_t schemeEnd = base.find("://");
    std::size_t authorityStart = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    std::size_t pathStart = std::min(base.find_first_of("/?#", authorityStart), base.size());
    if (relative.starts_with("//"))
        return base.substr(0, schemeEnd == std::string::npos ? 0 : schemeEnd + 1) + relative;
    if (relative.front() == '/')
        return base.substr(0, pathStart) + relative;
    std::size_t pathEnd = std::min(base.find_first_of("?#", pathStart), base.size());
    if (relative.front() == '?' || relative.front() == '#')
        return base.substr(0, relative.front() == '#' ? std::min(base.find('#'), base.size()) : pathEnd) +
               relative;
    std::size_t lastSlash = base.rfind('/', pathEnd == 0 ? 0 : pathEnd - 1);
    if (lastSlash == std::string::npos || lastSlash < pathStart)
        return base.substr(0, pathStart) + "/" + relative;
    return base.substr(0, lastSlash + 1) + relative;
}

} // namespace

class KeyedUnarchiver::Decoder {
public:
    // The vectors take their size from m_objects because the parameter has been moved from; this
    // works because m_objects is declared, and so initialized, before them. The registry is held
    // by reference and must outlive the decoder.
    Decoder(Array objects, Dictionary top, const ArchiveClassRegistry& registry)
        : m_objects(std::move(objects)), m_top(std::move(top)), m_registry(registry),
          m_states(m_objects.size(), State::Unvisited), m_cache(m_objects.size()),
          m_nodes(m_objects.size(), 0), m_bytes(m_objects.size(), 0) {}

    std::vector<std::string> keys() const { return m_top.keys(); }

    // An absent key gives null and no error, the same as a key that holds the null reference;
    // keys() can tell them apart.
    Result<Value> decode(std::string_view key) {
        const Value* value = m_top.find(key);
        if (!value)
            return Value();
        return field(*value, 0);
    }

private:
    enum class State : std::uint8_t { Unvisited, InProgress, Done };

    // The totals never go down, so once a limit is passed, later decodes that produce a value fail
    // too.
    Result<void> produce(std::size_t nodes, std::size_t bytes) {
        m_producedNodes += nodes;
        m_producedBytes += bytes;
        if (m_producedNodes > maximumNodes)
            return Error(fmt::format("the archive expands to more than {} values", maximumNodes));
        if (m_producedBytes > maximumBytes)
            return Error(fmt::format("the archive expands to more than {} bytes", maximumBytes));
        return {};
    }

    // An inline value of an object's entry or of the top level, with its references decoded.
    Result<Value> field(const Value& value, std::size_t depth) {
        if (depth > maximumDepth)
            return Error(fmt::format("the archive nests more than {} levels deep", maximumDepth));
        // Tested first because a reference is itself a dictionary and would otherwise be decoded
        // as one.
        if (auto index = referenceOf(value))
            return object(*index, depth);
        if (const Array* array = value.array()) {
            if (auto produced = produce(1, 0); !produced)
                return produced.error();
            Array decoded;
            decoded.reserve(array->size());
            for (const Value& element : *array) {
                auto child = field(element, depth + 1);
                if (!child)
                    return child;
                decoded.push_back(std::move(*child));
            }
            return Value(std::move(decoded));
        }
        if (const Dictionary* dictionary = value.dictionary()) {
            if (auto produced = produce(1, 0); !produced)
                return produced.error();
            Dictionary decoded;
            for (const auto& [key, element] : *dictionary) {
                auto child = field(element, depth + 1);
                if (!child)
                    return child;
                decoded.set(key, std::move(*child));
            }
            return Value(std::move(decoded));
        }
        if (auto produced = produce(1, payloadBytes(value)); !produced)
            return produced.error();
        return value;
    }

    // The object at index of the table, decoded once; later references reuse it, so that
    // an object shared in the archive is shared when decoded.
    Result<Value> object(std::uint64_t index, std::size_t depth) {
        if (index == 0)
            return Value();
        if (index >= m_objects.size())
            return Error(fmt::format("a reference to object {} lies outside the table of {} objects", index,
                                     m_objects.size()));
        if (depth > maximumDepth)
            return Error(fmt::format("the archive nests more than {} levels deep", maximumDepth));
        switch (m_states[index]) {
        case State::InProgress:
            return Error(fmt::format("object {} refers back to itself (a reference cycle)", index));
        case State::Done:
            // Reusing a cached value is charged as much as decoding it was, so sharing cannot hide
            // the expanded size. A string counts 1; an array with two references to it counts 1 +
            // 1 + 1 = 3, and an array with two references to that array counts 3 + 3 + 1 = 7.
            if (auto produced = produce(m_nodes[index], m_bytes[index]); !produced)
                return produced.error();
            return *m_cache[index];
        case State::Unvisited:
            break;
        }

        // Marked before the entry is decoded, so a reference that leads back here is recognised as
        // a cycle instead of recursing further.
        m_states[index] = State::InProgress;
        // The growth of the totals during entry is what this object and everything below it cost.
        std::size_t nodesBefore = m_producedNodes;
        std::size_t bytesBefore = m_producedBytes;
        auto decoded = entry(index, depth);
        if (!decoded) {
            // Back to Unvisited, so that a second attempt reports the real error and not a
            // reference cycle.
            m_states[index] = State::Unvisited;
            return decoded;
        }
        m_states[index] = State::Done;
        m_nodes[index] = m_producedNodes - nodesBefore;
        m_bytes[index] = m_producedBytes - bytesBefore;
        m_cache[index] = *decoded;
        return decoded;
    }

    Result<Value> entry(std::uint64_t index, std::size_t depth) {
        const Value& value = m_objects[index];
        // A scalar entry is the value itself; a dictionary entry describes an object through its
        // "$class". A bare array or null in the table is refused.
        switch (value.type()) {
        case Value::Type::String:
        case Value::Type::Integer:
        case Value::Type::Real:
        case Value::Type::Bool:
        case Value::Type::Data:
        case Value::Type::Date:
            if (auto produced = produce(1, payloadBytes(value)); !produced)
                return produced.error();
            return value;
        case Value::Type::Dictionary:
            break;
        default:
            return Error(fmt::format("object {} is neither a value nor an object", index));
        }

        const Dictionary& fields = *value.dictionary();
        auto names = classNames(fields, index);
        if (!names)
            return names.error();
        // The class's own name is tried first, then its ancestors in order; for each name a
        // registered decoder wins over the standard one. So an unregistered class that lists
        // "NSMutableArray" as an ancestor decodes as an array, unless an earlier name matches.
        for (const std::string& name : *names) {
            if (auto decoder = m_registry.decoder(name))
                return custom(fields, index, name, decoder, depth);
            if (auto kind = standardKind(name))
                return standard(*kind, fields, index, name, depth);
        }
        return Error(
            fmt::format("object {} is of class {}, which this program does not know", index, names->front()));
    }

    // The class name of an object's entry, then the ancestors its class dictionary lists.
    Result<std::vector<std::string>> classNames(const Dictionary& fields, std::uint64_t index) const {
        // The class dictionary is read straight from the table and not through object, which would
        // demand a "$class" of it in turn. It is neither cached nor charged.
        const Value* classValue = fields.find("$class");
        if (!classValue)
            return Error(fmt::format("object {} has no class", index));
        auto classIndex = referenceOf(*classValue);
        if (!classIndex || *classIndex == 0 || *classIndex >= m_objects.size())
            return Error(fmt::format("object {} has no valid reference to its class", index));
        const Dictionary* description = m_objects[*classIndex].dictionary();
        const std::string* name = description ? (*description)["$classname"].string() : nullptr;
        if (!name)
            return Error(fmt::format("object {} names a class without \"$classname\"", index));
        std::vector<std::string> names{*name};
        // "$classes" may be absent, leaving just the class's own name; when present, it must be an
        // array of strings. A name repeated there is tried again without effect.
        if (const Value* classes = description->find("$classes")) {
            if (!classes->array())
                return Error(
                    fmt::format("the class of object {} has \"$classes\" that is not an array", index));
            for (const Value& ancestor : *classes->array()) {
                if (!ancestor.string())
                    return Error(
                        fmt::format("the class of object {} lists an ancestor that is not a name", index));
                names.push_back(*ancestor.string());
            }
        }
        return names;
    }

    // The references of an array of an entry ("NS.objects"), each decoded.
    Result<Array> referencedArray(const Dictionary& fields, std::string_view key, std::uint64_t index,
                                  std::size_t depth) {
        const Value* value = fields.find(key);
        if (!value || !value->array())
            return Error(fmt::format("object {} has no \"{}\" array", index, key));
        Array decoded;
        decoded.reserve(value->array()->size());
        for (const Value& element : *value->array()) {
            auto reference = referenceOf(element);
            if (!reference)
                return Error(
                    fmt::format("object {} holds something other than a reference in \"{}\"", index, key));
            auto child = object(*reference, depth + 1);
            if (!child)
                return child.error();
            decoded.push_back(std::move(*child));
        }
        return decoded;
    }

    // An entry member that must decode to a value of one type.
    Result<Value> member(const Dictionary& fields, std::string_view key, Value::Type type,
                         std::uint64_t index, std::size_t depth) {
        const Value* value = fields.find(key);
        if (!value)
            return Error(fmt::format("object {} has no \"{}\"", index, key));
        // field accepts the member inline or as a reference. The type is checked after decoding,
        // so a null reference where a string is expected is reported as the wrong type.
        auto decoded = field(*value, depth + 1);
        if (!decoded)
            return decoded;
        if (decoded->type() != type)
            return Error(fmt::format("object {} has \"{}\" of the wrong type", index, key));
        return decoded;
    }

    Result<Value> standard(StandardKind kind, const Dictionary& fields, std::uint64_t index,
                           const std::string& name, std::size_t depth) {
        // Cases that go through member need no produce call of their own, since decoding the
        // member has charged for the value; the others charge one for the object itself.
        switch (kind) {
        case StandardKind::Dictionary: {
            auto keys = referencedArray(fields, "NS.keys", index, depth);
            if (!keys)
                return keys.error();
            auto values = referencedArray(fields, "NS.objects", index, depth);
            if (!values)
                return values.error();
            // Keys and values are paired by position, so the counts must agree before the loop
            // indexes both.
            if (keys->size() != values->size())
                return Error(fmt::format("object {} ({}) has {} keys for {} values", index, name,
                                         keys->size(), values->size()));
            if (auto produced = produce(1, 0); !produced)
                return produced.error();
            Dictionary dictionary;
            for (std::size_t i = 0; i < keys->size(); ++i) {
                const std::string* key = (*keys)[i].string();
                if (!key)
                    return Error(fmt::format("object {} ({}) has a key that is not a string", index, name));
                dictionary.set(*key, std::move((*values)[i]));
            }
            return Value(std::move(dictionary));
        }
        case StandardKind::Array: {
            auto elements = referencedArray(fields, "NS.objects", index, depth);
            if (!elements)
                return elements.error();
            if (auto produced = produce(1, 0); !produced)
                return produced.error();
            return Value(std::move(*elements));
        }
        case StandardKind::String:
            if (fields.contains("NS.string"))
                return member(fields, "NS.string", Value::Type::String, index, depth);
            if (fields.contains("NS.bytes")) {
                auto bytes = member(fields, "NS.bytes", Value::Type::Data, index, depth);
                if (!bytes)
                    return bytes;
                return Value(std::string(bytes->data()->begin(), bytes->data()->end()));
            }
            return Error(fmt::format("object {} ({}) has no \"NS.string\"", index, name));
        case StandardKind::Date: {
            // The time must be inline, as find does not follow a reference; an integer is accepted
            // as well as a real.
            const Value* time = fields.find("NS.time");
            if (!time || !(time->real() || time->integer()))
                return Error(fmt::format("object {} ({}) has no \"NS.time\" number", index, name));
            if (auto produced = produce(1, 0); !produced)
                return produced.error();
            return Value(Date{time->doubleValue()});
        }
        case StandardKind::Data:
            return member(fields, fields.contains("NS.bytes") ? "NS.bytes" : "NS.data", Value::Type::Data,
                          index, depth);
        case StandardKind::Null:
            if (auto produced = produce(1, 0); !produced)
                return produced.error();
            return Value();
        case StandardKind::Url: {
            auto relative = member(fields, "NS.relative", Value::Type::String, index, depth);
            if (!relative)
                return relative;
            std::string base;
            if (const Value* baseValue = fields.find("NS.base")) {
                // A base that is itself an NSURL object has been resolved to a string by the time
                // field returns, so a chain of bases is joined from the innermost outwards.
                auto decoded = field(*baseValue, depth + 1);
                if (!decoded)
                    return decoded;
                if (!decoded->isNull() && !decoded->string())
                    return Error(fmt::format("object {} ({}) has a base that is not a URL", index, name));
                base = decoded->stringValue();
            }
            return Value(resolveUrl(base, *relative->string()));
        }
        case StandardKind::Uuid: {
            auto bytes = member(fields, "NS.uuidbytes", Value::Type::Data, index, depth);
            if (!bytes)
                return bytes;
            // The result stays raw data of 16 bytes; it is not turned into text.
            if (bytes->data()->size() != 16)
                return Error(
                    fmt::format("object {} ({}) holds {} bytes, not 16", index, name, bytes->data()->size()));
            return bytes;
        }
        }
        return Error(fmt::format("object {} is of class {}, which this program does not know", index, name));
    }

    Result<Value> custom(const Dictionary& fields, std::uint64_t index, const std::string& name,
                         const ArchiveClassRegistry::Decoder& decoder, std::size_t depth) {
        if (auto produced = produce(1, 0); !produced)
            return produced.error();
        // Fields are decoded before the decoder is called, so nested objects are made before the
        // ones that hold them, and the decoder sees values in place of references. "$class" has
        // served to choose the decoder and is left out.
        Dictionary decodedFields;
        for (const auto& [key, value] : fields) {
            if (key == "$class")
                continue;
            auto decoded = field(value, depth + 1);
            if (!decoded)
                return decoded;
            decodedFields.set(key, std::move(*decoded));
        }
        auto made = decoder(decodedFields);
        if (!made)
            return made.error().withContext(fmt::format("object {} ({})", index, name));
        // A decoder may succeed and still return an empty pointer; that becomes an error, so that
        // no Value is made from an absent object.
        if (!*made)
            return Error(fmt::format("object {} ({}): its decoder made nothing", index, name));
        return Value(std::move(*made));
    }

    Array m_objects;
    Dictionary m_top;
    const ArchiveClassRegistry& m_registry;
    // Parallel to m_objects, as are m_cache, m_nodes and m_bytes: position i describes entry i.
    std::vector<State> m_states;
    std::vector<std::optional<Value>> m_cache;
    std::vector<std::size_t> m_nodes; // what each decoded object expanded to
    std::vector<std::size_t> m_bytes;
    std::size_t m_producedNodes = 0;
    std::size_t m_producedBytes = 0;
};

KeyedUnarchiver::KeyedUnarchiver(std::unique_ptr<Decoder> decoder) : m_decoder(std::move(decoder)) {}
KeyedUnarchiver::KeyedUnarchiver(KeyedUnarchiver&&) noexcept = default;
KeyedUnarchiver& KeyedUnarchiver::operator=(KeyedUnarchiver&&) noexcept = default;
KeyedUnarchiver::~KeyedUnarchiver() = default;

// Checks the marker, the version, the table and the top level before any entry is looked at. The
// Decoder receives copies of the table and the top level, so archive may go away afterwards, but
// registry is kept by reference and must stay alive.
Result<std::unique_ptr<KeyedUnarchiver::Decoder>>
KeyedUnarchiver::makeDecoder(const Value& archive, const ArchiveClassRegistry& registry) {
    const Dictionary* root = archive.dictionary();
    if (!root)
        return Error("not a keyed archive (its root is not a dictionary)");
    if ((*root)["$archiver"].stringValue() != "NSKeyedArchiver")
        return Error("not a keyed archive (no \"$archiver\" \"NSKeyedArchiver\")");
    if ((*root)["$version"].integer() != 100000)
        return Error("unsupported \"$version\" (100000 expected)");
    const Value& objects = (*root)["$objects"];
    if (!objects.array())
        return Error("no \"$objects\" array");
    const Value& top = (*root)["$top"];
    // A reference is a dictionary too, so {"CF$UID": n} in place of the top level has to be
    // excluded separately.
    if (!top.dictionary() || referenceOf(top))
        return Error("no \"$top\" dictionary");
    return std::make_unique<Decoder>(*objects.array(), *top.dictionary(), registry);
}

Result<KeyedUnarchiver> KeyedUnarchiver::fromValue(const Value& archive,
                                                   const ArchiveClassRegistry& registry) {
    auto decoder = makeDecoder(archive, registry);
    if (!decoder)
        return decoder.error().withContext("read keyed archive");
    return KeyedUnarchiver(std::move(*decoder));
}

Result<KeyedUnarchiver> KeyedUnarchiver::fromData(std::span<const std::uint8_t> bytes,
                                                  const ArchiveClassRegistry& registry) {
    auto archive = PropertyList::read(bytes);
    if (!archive)
        return archive.error().withContext("read keyed archive");
    return fromValue(*archive, registry);
}

std::vector<std::string> KeyedUnarchiver::keys() const {
    return m_decoder->keys();
}

// Can be called repeatedly: entries decoded for an earlier key are reused, and their cost is
// charged again to the same totals.
Result<Value> KeyedUnarchiver::decode(std::string_view key) {
    auto value = m_decoder->decode(key);
    if (!value)
        return value.error().withContext(fmt::format("read keyed archive: \"{}\"", key));
    return value;
}

Result<Value> KeyedUnarchiver::unarchivedValue(std::span<const std::uint8_t> bytes, std::string_view key,
                                               const ArchiveClassRegistry& registry) {
    auto unarchiver = fromData(bytes, registry);
    if (!unarchiver)
        return unarchiver.error();
    return unarchiver->decode(key);
}

Result<Value> KeyedUnarchiver::readFile(const std::filesystem::path& path, std::string_view key,
                                        const ArchiveClassRegistry& registry) {
    auto archive = PropertyList::readFile(path);
    if (!archive)
        return archive.error().withContext("read keyed archive");
    auto context = fmt::format("read keyed archive {}", path.string());
    // makeDecoder is called here instead of fromValue so that errors in the archive's shape carry
    // the path in their context.
    auto decoder = makeDecoder(*archive, registry);
    if (!decoder)
        return decoder.error().withContext(context);
    auto value = (*decoder)->decode(key);
    if (!value)
        return value.error().withContext(fmt::format("{}: \"{}\"", context, key));
    return value;
}

} // namespace foundation
