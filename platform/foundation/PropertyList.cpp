/*
 * Converts between property list bytes and Values, with libplist doing the parsing and encoding.
 * Reading passes the bytes through a PropertyListScanner check, lets libplist build a node tree,
 * then walks that tree recursively into a Value while one Budget, shared by the whole walk, counts
 * what has been produced. Writing goes the other way: a recursive pass builds a node tree from the
 * Value, and libplist encodes it as binary or XML. The scan has to come before the parse, because
 * the Budget can act only once the tree exists. Failures travel up as Error results, and the
 * public functions add the context.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/Utf8.h"

#include "platform/foundation/File.h"
#include "platform/foundation/PropertyListScanner.h"

#include <fmt/format.h>
#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

namespace foundation {
namespace {

// Shared by both directions: toValue writes this key for a UID node, and uidValue looks for it
// when deciding whether to write a UID.
constexpr std::string_view uidKey = "CF$UID";

// plist_free releases a node together with its children, so a PlistNode may hold only a node
// without a parent. Once a child is handed to an array or dictionary node, its own PlistNode must
// let go of it.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistNode = std::unique_ptr<void, PlistDeleter>;

// For plain buffers that libplist allocates and leaves to the caller: XML text, dictionary keys
// and the dictionary iterator.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};

// The order must follow the fields of Limits. All three have the same type, so the compiler would
// accept swapped values.
PropertyListScanner::Limits limits() {
    return {PropertyList::maximumDepth, PropertyList::maximumNodes, PropertyList::maximumBytes};
}

// What a conversion has produced so far, to stop at the limits whatever libplist built.
struct Budget {
    // Counts containers and dictionary keys as well as plain values. A dictionary with the single
    // entry "a": true costs three nodes and one byte.
    std::size_t nodes = 0;
    std::size_t bytes = 0;

    // Charges one node and its bytes, and must be called before the value is copied so that an
    // oversized one is refused first. The millionth node still passes; the next one fails.
    Result<void> take(std::size_t byteCount) {
        if (++nodes > PropertyList::maximumNodes)
            return Error(fmt::format("more than {} values", PropertyList::maximumNodes));
        bytes += byteCount;
        if (bytes > PropertyList::maximumBytes)
            return Error(fmt::format("more than {} bytes of strings and data", PropertyList::maximumBytes));
        return {};
    }
};

// libplist 2.2 keeps integers as 64 bits plus a flag for values above INT64_MAX that were
// written unsigned, and shows that flag only in its XML output: such a value prints
// without a minus sign.
bool isUnsignedAboveInt64(plist_t node) {
    // The copy is a tree holding just this integer, so the first integer element in the XML is the
    // value being asked about.
    PlistNode copy(plist_copy(node));
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(copy.get(), &xml, &length);
    std::unique_ptr<char, FreeDeleter> owned(xml);
    if (!xml)
        return false;
    std::string_view text(xml, length);
    std::size_t start = text.find("<integer>");
    // The tag is 9 characters long, so start + 9 is the first character of the number.
    // 9223372036854775808 begins with '9' and gives true; a stored -1 begins with '-' and gives
    // false.
    return start != std::string_view::npos && start + 9 < text.size() && text[start + 9] != '-';
}

// libplist 2.2 hands a date out as whole seconds toward zero and a fraction in
// microseconds that has lost its sign.
double absoluteTimeOf(plist_t node) {
    std::int32_t seconds = 0;
    std::int32_t microseconds = 0;
    plist_get_date_val(node, &seconds, &microseconds);
    // The fraction gets the sign of the whole seconds: -5 seconds with 250000 microseconds becomes
    // -5.25, and 5 with 250000 becomes 5.25.
    double fraction = std::abs(static_cast<double>(microseconds)) / 1e6;
    return seconds < 0 ? seconds - fraction : seconds + fraction;
}

// Calls itself for the children with depth + 1 and the same budget, so the limits apply to the
// whole tree and not to each branch. The first error abandons everything built so far.
Result<Value> toValue(plist_t node, std::size_t depth, Budget& budget) {
    if (!node)
        return Error("missing value");
    // The root has depth 0, so a value 256 levels below it is still accepted. toNode applies the
    // same bound when writing.
    if (depth > PropertyList::maximumDepth)
        return Error(fmt::format("nested more than {} levels deep", PropertyList::maximumDepth));

    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        if (auto taken = budget.take(0); !taken)
            return taken.error();
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return Value(value != 0);
    }
    case PLIST_UINT: {
        if (auto taken = budget.take(0); !taken)
            return taken.error();
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Negative numbers also arrive here as large unsigned values: -1 comes as 2^64 - 1. The
        // comparison spares ordinary integers the XML round trip, and the sign check then tells
        // the two cases apart.
        if (value > std::uint64_t(std::numeric_limits<std::int64_t>::max()) && isUnsignedAboveInt64(node))
            return Value(static_cast<double>(value)); // beyond what an integer Value holds
        // For a negative number the cast turns the 64-bit pattern back into the signed value.
        return Value(static_cast<long long>(value));
    }
    case PLIST_REAL: {
        if (auto taken = budget.take(0); !taken)
            return taken.error();
        double value = 0;
        plist_get_real_val(node, &value);
        return Value(value);
    }
    case PLIST_DATE:
        if (auto taken = budget.take(0); !taken)
            return taken.error();
        return Value(Date{absoluteTimeOf(node)});
    case PLIST_STRING: {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        if (!text)
            return Error("string without content");
        if (auto taken = budget.take(length); !taken)
            return taken.error();
        return Value(std::string(text, length));
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        // A null pointer with length 0 is accepted as empty data; only a null pointer that claims
        // content is an error.
        if (!bytes && length > 0)
            return Error("data without content");
        if (auto taken = budget.take(length); !taken)
            return taken.error();
        auto begin = reinterpret_cast<const std::uint8_t*>(bytes);
        return Value(Data(begin, begin + length));
    }
    case PLIST_UID: {
        if (auto taken = budget.take(0); !taken)
            return taken.error();
        std::uint64_t value = 0;
        plist_get_uid_val(node, &value);
        // The same upper bound as in uidValue, so a UID read here is recognised as one again when
        // written.
        if (value > std::numeric_limits<std::uint32_t>::max())
            return Error(fmt::format("UID {} out of range", value));
        return Value(Dictionary{{std::string(uidKey), Value(static_cast<long long>(value))}});
    }
    case PLIST_ARRAY: {
        if (auto taken = budget.take(0); !taken)
            return taken.error();
        std::uint32_t count = plist_array_get_size(node);
        // Tested before reserve, so the count alone cannot cause a huge allocation. The budget
        // would notice only as the elements are converted.
        if (count > PropertyList::maximumNodes)
            return Error(fmt::format("array of {} values", count));
        Array array;
        array.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            auto element = toValue(plist_array_get_item(node, i), depth + 1, budget);
            if (!element)
                return element.error();
            array.push_back(std::move(*element));
        }
        return Value(std::move(array));
    }
    case PLIST_DICT: {
        if (auto taken = budget.take(0); !taken)
            return taken.error();
        Dictionary dictionary;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        // Frees the iterator on every way out, including the early returns inside the loop.
        std::unique_ptr<void, FreeDeleter> ownedIterator(iterator);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iterator, &key, &item);
            // Each step yields a newly allocated key, which is released at the end of that pass.
            std::unique_ptr<char, FreeDeleter> ownedKey(key);
            // A null key or item marks the end of the dictionary.
            if (!key || !item)
                break;
            // A key is charged as a node of its own, which matches checkBinary, where keys are
            // counted as references like the values.
            if (auto taken = budget.take(std::strlen(key)); !taken)
                return taken.error();
            auto element = toValue(item, depth + 1, budget);
            if (!element)
                return element.error();
            dictionary.set(key, std::move(*element));
        }
        return Value(std::move(dictionary));
    }
    default:
        return Error("value of an unknown type");
    }
}

// libplist takes strings as C strings: one with a NUL inside would be cut short.
Result<void> checkText(std::string_view text, std::string_view what) {
    if (text.find('\0') != std::string_view::npos)
        return Error(fmt::format("{} holds a NUL character", what));
    if (!isValidUtf8(text))
        return Error(fmt::format("{} is not valid UTF-8", what));
    return {};
}

// Returns the integer Value inside the dictionary, or nullptr when it is an ordinary dictionary.
// The pointer is valid only as long as the dictionary. A second key, a negative number or
// 4294967296 makes it ordinary, and toNode then stores it as a normal dictionary.
const Value* uidValue(const Dictionary& dictionary) {
    if (dictionary.size() != 1)
        return nullptr;
    const Value* uid = dictionary.find(uidKey);
    if (!uid || !uid->integer() || *uid->integer() < 0 ||
        *uid->integer() > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    return uid;
}

// The reverse of toValue. The result owns its whole subtree, so an error part way through frees
// the containers already begun.
Result<PlistNode> toNode(const Value& value, std::size_t depth) {
    if (depth > PropertyList::maximumDepth)
        return Error(fmt::format("nested more than {} levels deep", PropertyList::maximumDepth));

    switch (value.type()) {
    case Value::Type::Null:
        return Error("null cannot be stored in a property list");
    case Value::Type::Bool:
        return PlistNode(plist_new_bool(*value.boolean() ? 1 : 0));
    case Value::Type::Integer:
        // Negative numbers travel as their two's complement, which is how the formats keep them.
        return PlistNode(plist_new_uint(static_cast<std::uint64_t>(*value.integer())));
    case Value::Type::Real:
        return PlistNode(plist_new_real(*value.real()));
    case Value::Type::String: {
        if (auto checked = checkText(*value.string(), "string"); !checked)
            return checked.error();
        return PlistNode(plist_new_string(value.string()->c_str()));
    }
    case Value::Type::Data: {
        const Data& data = *value.data();
        return PlistNode(plist_new_data(reinterpret_cast<const char*>(data.data()), data.size()));
    }
    case Value::Type::Date: {
        double time = value.date()->absoluteTime;
        // The finite test catches NaN, which would pass both comparisons. The range test keeps the
        // cast to 32-bit seconds below within its range.
        if (!std::isfinite(time) || time <= double(std::numeric_limits<std::int32_t>::min()) ||
            time >= double(std::numeric_limits<std::int32_t>::max()))
            return Error(fmt::format("date {} is outside the range a property list date can hold", time));
        // Truncation gives both parts the same sign: -5.25 becomes -5 seconds and -250000
        // microseconds.
        double seconds = std::trunc(time);
        auto microseconds = static_cast<std::int32_t>(std::lround((time - seconds) * 1e6));
        return PlistNode(plist_new_date(static_cast<std::int32_t>(seconds), microseconds));
    }
    case Value::Type::Array: {
        PlistNode array(plist_new_array());
        for (const Value& element : *value.array()) {
            auto node = toNode(element, depth + 1);
            if (!node)
                return node.error();
            // The array node owns the element from here on; without release it would be freed
            // twice.
            plist_array_append_item(array.get(), node->release());
        }
        return array;
    }
    case Value::Type::Dictionary: {
        const Dictionary& dictionary = *value.dictionary();
        // Must come before the general case, or a UID would be stored as a one-key dictionary.
        if (const Value* uid = uidValue(dictionary))
            return PlistNode(plist_new_uid(static_cast<std::uint64_t>(*uid->integer())));
        PlistNode node(plist_new_dict());
        for (const auto& [key, element] : dictionary) {
            if (auto checked = checkText(key, "dictionary key"); !checked)
                return checked.error();
            auto child = toNode(element, depth + 1);
            // Each dictionary level adds its key as the error travels up, so the message shows
            // where the bad value sits. Array levels add nothing.
            if (!child)
                return child.error().withContext(fmt::format("\"{}\"", key));
            plist_dict_set_item(node.get(), key.c_str(), child->release());
        }
        return node;
    }
    case Value::Type::Object: {
        const auto& object = *value.object();
        return Error(fmt::format(
            "an object of class {} cannot be stored in a property list (it needs a keyed archive)",
            object->className()));
    }
    }
    // Reached only if the type is none of the enumerators handled above.
    return Error("value of an unknown type");
}

// Adds no context of its own, so that read and readFile can each describe the source in their own
// way.
Result<Value> readValue(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return Error("no data");
    if (bytes.size() > PropertyList::maximumInputSize)
        return Error(fmt::format("{} bytes is more than the limit of {}", bytes.size(),
                                 PropertyList::maximumInputSize));

    // Stays null when parsing fails; the checks below rely on that and not on a return code.
    plist_t parsed = nullptr;
    // Loses nothing, since maximumInputSize is far below what 32 bits can hold.
    auto size = static_cast<std::uint32_t>(bytes.size());
    auto text = reinterpret_cast<const char*>(bytes.data());
    if (PropertyList::isBinary(bytes)) {
        if (auto checked = PropertyListScanner::checkBinary(bytes, limits()); !checked)
            return checked.error();
        plist_from_bin(text, size, &parsed);
        if (!parsed)
            return Error("malformed binary property list");
    } else {
        // Catches headers such as "bplist01", which isBinary rejects, before they reach the XML
        // parser and get a misleading message.
        if (bytes.size() >= 6 && std::memcmp(bytes.data(), "bplist", 6) == 0)
            return Error("unsupported binary property list version");
        if (auto checked = PropertyListScanner::checkXml(bytes, limits()); !checked)
            return checked.error();
        plist_from_xml(text, size, &parsed);
        if (!parsed)
            return Error("neither a binary property list nor a well-formed XML property list");
    }
    PlistNode root(parsed);
    Budget budget;
    return toValue(root.get(), 0, budget);
}

} // namespace

// The size test comes first because memcmp would otherwise read past the end of a shorter input.
bool PropertyList::isBinary(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist00", 8) == 0;
}

Result<Value> PropertyList::read(std::span<const std::uint8_t> bytes) {
    auto value = readValue(bytes);
    if (!value)
        return value.error().withContext("read property list");
    return value;
}

Result<Value> PropertyList::readFile(const std::filesystem::path& path) {
    auto bytes = File::read(path, maximumInputSize);
    if (!bytes)
        return bytes.error().withContext("read property list");
    // Calls readValue and not read, so the context is added once and includes the path.
    auto value = readValue(*bytes);
    if (!value)
        return value.error().withContext(fmt::format("read property list {}", path.string()));
    return value;
}

Result<Data> PropertyList::write(const Value& value, Format format) {
    auto root = toNode(value, 0);
    if (!root)
        return root.error().withContext("write property list");

    char* output = nullptr;
    std::uint32_t length = 0;
    if (format == Format::Binary)
        plist_to_bin(root->get(), &output, &length);
    else
        plist_to_xml(root->get(), &output, &length);
    if (!output)
        return Error("write property list: the encoder produced nothing");
    auto begin = reinterpret_cast<const std::uint8_t*>(output);
    // The bytes are copied because libplist's buffer is released just below, each format with its
    // own free function.
    Data bytes(begin, begin + length);
    if (format == Format::Binary)
        plist_to_bin_free(output);
    else
        plist_to_xml_free(output);
    if (bytes.empty())
        return Error("write property list: the encoder produced nothing");
    return bytes;
}

Result<void> PropertyList::writeFile(const Value& value, const std::filesystem::path& path, Format format,
                                     unsigned mode) {
    // Encoding finishes in memory before the file is touched, so a Value that cannot be stored
    // leaves an existing file as it was.
    auto bytes = write(value, format);
    if (!bytes)
        return bytes.error().withContext(path.string());
    return File::writeAtomically(path, *bytes, mode);
}

} // namespace foundation
