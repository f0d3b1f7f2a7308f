/*
 * Implements a variant-based value and the ordered dictionary that can nest inside it. A
 * dictionary keeps its entries in a vector for order and a hash index from key to position for
 * lookup, and every change has to leave the two in step. Values offer strict readers, which answer
 * just for the stored type, and loose ones, which convert. Lookups that miss return a shared null
 * value, so reads can be chained without checks. Equality recurses through containers and, for
 * objects, through their encoded fields.
 */
#include "platform/foundation/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace foundation {

namespace {

// A static, because operator[] returns a reference that must outlive the call.
const Value& nullValue() {
    static const Value value;
    return value;
}

const std::string& emptyString() {
    static const std::string value;
    return value;
}

// Skips leading white space the way NSString's numeric readers do.
const char* skipSpace(const std::string& text) {
    const char* cursor = text.c_str();
    while (*cursor == ' ' || *cursor == '\t' || *cursor == '\n' || *cursor == '\r')
        ++cursor;
    return cursor;
}

// Casting a double outside the int64 range is undefined behaviour, so the limits are tested first.
// The constant is 2^63, one more than the largest int64, hence >= and not >. 1e19 gives the
// maximum, -2.7 gives -2 and NaN gives 0.
std::int64_t clampToInt64(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

} // namespace

// Going through set() means a repeated key keeps its first position and takes its last value.
Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    for (const auto& entry : entries)
        set(entry.first, entry.second);
}

// These are defaulted here, where Value is a complete type. The index stores positions, not
// pointers, so copying it along with the entries keeps it valid.
Dictionary::Dictionary(const Dictionary& other) = default;
Dictionary::Dictionary(Dictionary&& other) noexcept = default;
Dictionary& Dictionary::operator=(const Dictionary& other) = default;
Dictionary& Dictionary::operator=(Dictionary&& other) noexcept = default;
Dictionary::~Dictionary() = default;

const Value* Dictionary::find(std::string_view key) const {
    auto found = m_index.find(std::string(key));
    return found == m_index.end() ? nullptr : &m_entries[found->second].second;
}

// The pointer leads into m_entries, so appending or erasing a key can leave it dangling.
Value* Dictionary::find(std::string_view key) {
    auto found = m_index.find(std::string(key));
    return found == m_index.end() ? nullptr : &m_entries[found->second].second;
}

const Value& Dictionary::operator[](std::string_view key) const {
    const Value* value = find(key);
    return value ? *value : nullValue();
}

void Dictionary::set(std::string key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    // The index entry is made first: size() is still the position the new entry will get, and key
    // has not yet been moved from.
    m_index.emplace(key, m_entries.size());
    m_entries.emplace_back(std::move(key), std::move(value));
}

bool Dictionary::erase(std::string_view key) {
    auto found = m_index.find(std::string(key));
    if (found == m_index.end())
        return false;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(found->second));
    // Entries after the erased one move down a place, so their stored positions are stale: erasing
    // "a" from a, b, c takes "b" from 1 to 0. The cost is linear in the number of entries.
    rebuildIndex();
    return true;
}

void Dictionary::clear() {
    m_entries.clear();
    m_index.clear();
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> result;
    result.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        result.push_back(entry.first);
    return result;
}

// Order does not count. Keys are unique, so equal sizes plus a match for every key here leave no
// room for an extra key there.
bool Dictionary::operator==(const Dictionary& other) const {
    if (size() != other.size())
        return false;
    for (const auto& [key, value] : m_entries) {
        const Value* theirs = other.find(key);
        if (!theirs || !(*theirs == value))
            return false;
    }
    return true;
}

void Dictionary::rebuildIndex() {
    m_index.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_index.emplace(m_entries[i].first, i);
}

Value::Value(const Value& other) = default;
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

// A null pointer gives a Null value, not an empty Object; operator== relies on that when it calls
// isEqual without a null check.
Value::Value(std::shared_ptr<Archivable> object) {
    if (object)
        m_storage = std::move(object);
}

std::optional<bool> Value::boolean() const {
    if (auto value = std::get_if<bool>(&m_storage))
        return *value;
    return std::nullopt;
}

// Strict: a Bool or Real gives nullopt here, while intValue converts it.
std::optional<std::int64_t> Value::integer() const {
    if (auto value = std::get_if<std::int64_t>(&m_storage))
        return *value;
    return std::nullopt;
}

std::optional<double> Value::real() const {
    if (auto value = std::get_if<double>(&m_storage))
        return *value;
    return std::nullopt;
}

std::int64_t Value::intValue() const {
    // type() is the variant's index cast to the enum, so the enumerators must stay in the order of
    // the variant's alternatives for each std::get to match its case.
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(m_storage) ? 1 : 0;
    case Type::Integer:
        return std::get<std::int64_t>(m_storage);
    case Type::Real:
        return clampToInt64(std::get<double>(m_storage));
    case Type::String: {
        // Out of range, strtoll gives the nearest limit, as a number would be clamped.
        return std::strtoll(skipSpace(std::get<std::string>(m_storage)), nullptr, 10);
    }
    default:
        return 0;
    }
}

double Value::doubleValue() const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(m_storage) ? 1.0 : 0.0;
    case Type::Integer:
        return static_cast<double>(std::get<std::int64_t>(m_storage));
    case Type::Real:
        return std::get<double>(m_storage);
    case Type::String: {
        // Stored text always has a decimal point, whatever the user's locale: from_chars
        // reads it the same everywhere (strtod would follow LC_NUMERIC, and read hex too).
        const std::string& text = std::get<std::string>(m_storage);
        const char* cursor = skipSpace(text);
        const char* end = text.c_str() + text.size();
        // from_chars does not accept a leading plus, so it is skipped here. "+-5" keeps its plus
        // and so reads as 0, not -5.
        if (*cursor == '+' && cursor[1] != '-')
            ++cursor;
        double parsed = 0.0;
        auto [stop, error] = std::from_chars(cursor, end, parsed);
        // from_chars also accepts "inf" and "nan"; these, like an out-of-range "1e999", come back
        // as 0.
        return error == std::errc() && std::isfinite(parsed) ? parsed : 0.0;
    }
    default:
        return 0.0;
    }
}

bool Value::boolValue() const {
    if (auto text = string()) {
        const char* cursor = skipSpace(*text);
        char first = *cursor;
        // The first letter alone decides, so "yes" and "True" are true, while "no" falls through
        // to the number parse and gives false.
        if (first == 'Y' || first == 'y' || first == 'T' || first == 't')
            return true;
        return std::strtoll(cursor, nullptr, 10) != 0;
    }
    // Reals are tested directly because intValue would truncate 0.5 to 0 and make it false.
    if (type() == Type::Real)
        return std::get<double>(m_storage) != 0.0;
    return intValue() != 0;
}

const std::string& Value::stringValue() const {
    auto text = string();
    return text ? *text : emptyString();
}

const Value& Value::operator[](std::string_view key) const {
    auto dict = dictionary();
    return dict ? (*dict)[key] : nullValue();
}

bool Value::operator==(const Value& other) const {
    // Types must match before contents do: Integer 1 equals neither Real 1.0 nor Bool true.
    if (type() != other.type())
        return false;
    if (type() == Type::Object) {
        const auto& mine = std::get<std::shared_ptr<Archivable>>(m_storage);
        const auto& theirs = std::get<std::shared_ptr<Archivable>>(other.m_storage);
        // The pointer test spares encoding an object to compare it with itself.
        return mine == theirs || mine->isEqual(*theirs);
    }
    return m_storage == other.m_storage;
}

bool Archivable::isEqual(const Archivable& other) const {
    return className() == other.className() && encode() == other.encode();
}

} // namespace foundation
