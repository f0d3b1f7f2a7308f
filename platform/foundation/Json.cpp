/*
 * Turns JSON text into Values and Values back into JSON text, leaving the lexing and the printing
 * to nlohmann's library. Reading is driven by events: the parser calls ValueBuilder for scalars,
 * keys and the start and end of containers, and the builder keeps the open containers on a stack
 * until the outermost value is complete. Writing goes through toJson, which copies the Value
 * recursively into an ordered_json tree that is then dumped. Both directions apply the same depth
 * limit and report failures as Errors.
 */
#include "platform/foundation/Json.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace foundation {
namespace {

// The library's messages read "[json.exception.parse_error.101] parse error at line 1,
// column 5: ..."; the bracketed id means nothing to a reader.
std::string libraryMessage(const std::exception& error) {
    std::string_view message = error.what();
    if (std::size_t end = message.find("] "); message.starts_with("[json.exception.") && end != message.npos)
        message.remove_prefix(end + 2);
    return std::string(message);
}

// Builds a Value straight from the parser's events, so that key order survives and depth
// is bounded before anything deep is built.
class ValueBuilder {
public:
    // The error is tested first because both can be set: for the text "1 2" the 1 has already
    // become m_root when the parser meets the trailing 2. The root is moved out, so this is called
    // once.
    Result<Value> result() && {
        if (m_error)
            return *m_error;
        if (!m_root)
            return Error("no value");
        return std::move(*m_root);
    }

    bool null() { return scalar(Value()); }
    bool boolean(bool value) { return scalar(Value(value)); }
    bool number_integer(std::int64_t value) { return scalar(Value(static_cast<long long>(value))); }
    // The parser reports integers without a minus sign here, small ones included.
    // 9223372036854775807 still fits and stays an integer; 9223372036854775808 becomes a real, and
    // larger ones may lose digits.
    bool number_unsigned(std::uint64_t value) {
        if (value > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return scalar(Value(static_cast<double>(value)));
        return scalar(Value(static_cast<long long>(value)));
    }
    bool number_float(double value, const std::string&) { return scalar(Value(value)); }
    bool string(std::string& value) { return scalar(Value(std::move(value))); }
    bool binary(std::vector<std::uint8_t>&) { return fail("binary values are not JSON"); }

    bool start_object(std::size_t) { return open(Value(Dictionary())); }
    // The key waits in the frame of its own object, so in {"a":{"b":1}} the "a" survives while the
    // inner object collects "b".
    bool key(std::string& key) {
        m_stack.back().key = std::move(key);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Value(Array())); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        return fail(libraryMessage(error));
    }

private:
    struct Frame {
        Value container;
        std::string key;
    };

    // Returning false tells the parser to stop. The first error is kept, so a later one cannot
    // hide the cause.
    bool fail(std::string message) {
        if (!m_error)
            m_error = Error(std::move(message));
        return false;
    }

    // A value starts m_stack.size() levels below the top.
    bool tooDeep() {
        // With 256 containers open, a further value is at level 256 and still allowed; with 257
        // open it is refused.
        if (m_stack.size() <= Json::maximumDepth)
            return false;
        fail(fmt::format("nested more than {} levels deep", Json::maximumDepth));
        return true;
    }

    bool scalar(Value value) { return !tooDeep() && add(std::move(value)); }

    bool add(Value value) {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return true;
        }
        Frame& top = m_stack.back();
        if (Array* array = top.container.array())
            array->push_back(std::move(value));
        else
            top.container.dictionary()->set(std::move(top.key), std::move(value));
        return true;
    }

    bool open(Value container) {
        if (tooDeep())
            return false;
        m_stack.push_back({std::move(container), {}});
        return true;
    }

    // The frame is popped before add, which attaches to the innermost frame and so must find the
    // parent there. The depth needs no second test, as open made it for the same level.
    bool close() {
        Value container = std::move(m_stack.back().container);
        m_stack.pop_back();
        return add(std::move(container));
    }

    std::vector<Frame> m_stack;
    std::optional<Value> m_root;
    std::optional<Error> m_error;
};

// depth is 0 for the top value and grows by one per container, so the limit also bounds this
// function's recursion.
Result<nlohmann::ordered_json> toJson(const Value& value, std::size_t depth) {
    if (depth > Json::maximumDepth)
        return Error(fmt::format("nested more than {} levels deep", Json::maximumDepth));
    switch (value.type()) {
    case Value::Type::Null:
        return nlohmann::ordered_json(nullptr);
    case Value::Type::Bool:
        return nlohmann::ordered_json(*value.boolean());
    case Value::Type::Integer:
        return nlohmann::ordered_json(*value.integer());
    case Value::Type::Real:
        if (!std::isfinite(*value.real()))
            return Error(fmt::format("the real {} has no JSON form", *value.real()));
        return nlohmann::ordered_json(*value.real());
    case Value::Type::String:
        return nlohmann::ordered_json(*value.string());
    case Value::Type::Array: {
        auto array = nlohmann::ordered_json::array();
        for (const Value& element : *value.array()) {
            auto json = toJson(element, depth + 1);
            if (!json)
                return json.error();
            array.push_back(std::move(*json));
        }
        return array;
    }
    case Value::Type::Dictionary: {
        auto object = nlohmann::ordered_json::object();
        for (const auto& [key, element] : *value.dictionary()) {
            auto json = toJson(element, depth + 1);
            // Each dictionary on the way out adds its key to the error, so the refused value can
            // be located; arrays add no index.
            if (!json)
                return json.error().withContext(fmt::format("\"{}\"", key));
            object[key] = std::move(*json);
        }
        return object;
    }
    case Value::Type::Data:
        return Error("data has no JSON form");
    case Value::Type::Date:
        return Error("a date has no JSON form");
    case Value::Type::Object:
        return Error(fmt::format("an object of class {} has no JSON form", (*value.object())->className()));
    }
    return Error("value of an unknown type");
}

} // namespace

Result<Value> Json::parse(std::string_view text) {
    ValueBuilder builder;
    try {
        // The two flags refuse text after the value and refuse comments. The returned bool is
        // ignored because a failed parse has left its error in the builder.
        nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true, false);
    } catch (const nlohmann::json::exception& error) {
        return Error(fmt::format("parse JSON: {}", libraryMessage(error)));
    }
    auto value = std::move(builder).result();
    if (!value)
        return value.error().withContext("parse JSON");
    return value;
}

Result<Value> Json::parse(std::span<const std::uint8_t> bytes) {
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Result<std::string> Json::serialize(const Value& value) {
    auto json = toJson(value, 0);
    if (!json)
        return json.error().withContext("write JSON");
    try {
        return json->dump();
    } catch (const nlohmann::json::exception& error) {
        // Thrown for strings that are not valid UTF-8.
        return Error(fmt::format("write JSON: {}", libraryMessage(error)));
    }
}

} // namespace foundation
