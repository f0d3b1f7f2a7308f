#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace foundation {

class Value;
class Archivable;

using Data = std::vector<std::uint8_t>;
using Array = std::vector<Value>;

// A point in time as seconds since 1 January 2001 00:00:00 UTC (absolute time).
struct Date {
    double absoluteTime = 0;
    bool operator==(const Date&) const = default;
};

// String-keyed dictionary that keeps the order in which keys were first inserted.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);
    Dictionary(const Dictionary& other);
    Dictionary(Dictionary&& other) noexcept;
    Dictionary& operator=(const Dictionary& other);
    Dictionary& operator=(Dictionary&& other) noexcept;
    ~Dictionary();

    std::size_t size() const;
    bool empty() const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // The value under key, or nullptr.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // The value under key, or a null Value when there is none.
    const Value& operator[](std::string_view key) const;

    // Replaces the value under key, or appends key at the end.
    void set(std::string key, Value value);
    // Removes key; returns whether it was there.
    bool erase(std::string_view key);
    void clear();

    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;
    const std::vector<Entry>& entries() const { return m_entries; }
    std::vector<std::string> keys() const;

    bool operator==(const Dictionary& other) const;

private:
    void rebuildIndex();

    std::vector<Entry> m_entries;
    std::unordered_map<std::string, std::size_t> m_index;
};

// One piece of property-list data, or an archived object of one of the application's own
// classes: settings, property lists, JSON, notification user info and keyed archives all
// use it. Values copy deeply, except objects, which are shared.
class Value {
public:
    // g++ takes the enumerators Data and Array for shadows of the types of those names above,
    // though a scoped enumerator is only ever named as Value::Type::Data.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary, Object };
#pragma GCC diagnostic pop

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : m_storage(value) {}
    Value(int value) : m_storage(std::int64_t(value)) {}
    Value(unsigned value) : m_storage(std::int64_t(value)) {}
    Value(long value) : m_storage(std::int64_t(value)) {}
    Value(long long value) : m_storage(std::int64_t(value)) {}
    Value(unsigned long value) : m_storage(std::int64_t(value)) {}
    Value(double value) : m_storage(value) {}
    Value(float value) : m_storage(double(value)) {}
    Value(std::string value) : m_storage(std::move(value)) {}
    Value(std::string_view value) : m_storage(std::string(value)) {}
    Value(const char* value) : m_storage(std::string(value)) {}
    Value(Data value) : m_storage(std::move(value)) {}
    Value(Date value) : m_storage(value) {}
    Value(Array value) : m_storage(std::move(value)) {}
    Value(Dictionary value) : m_storage(std::move(value)) {}
    Value(std::shared_ptr<Archivable> object);

    // Defined out of line: inlined variant copies and moves set off g++ 12's false
    // "may be used uninitialized" warnings in callers' code.
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type type() const {
        return static_cast<Type>(m_storage.index());
    }
    bool isNull() const {
        return type() == Type::Null;
    }
    bool isNumber() const {
        return type() == Type::Bool || type() == Type::Integer || type() == Type::Real;
    }

    // The stored alternative, or nullptr when the value holds another type.
    const std::string* string() const {
        return std::get_if<std::string>(&m_storage);
    }
    const Data* data() const {
        return std::get_if<Data>(&m_storage);
    }
    const Date* date() const {
        return std::get_if<Date>(&m_storage);
    }
    const Array* array() const {
        return std::get_if<Array>(&m_storage);
    }
    Array* array() {
        return std::get_if<Array>(&m_storage);
    }
    const Dictionary* dictionary() const {
        return std::get_if<Dictionary>(&m_storage);
    }
    Dictionary* dictionary() {
        return std::get_if<Dictionary>(&m_storage);
    }
    std::optional<bool> boolean() const;
    std::optional<std::int64_t> integer() const; // only for Type::Integer
    std::optional<double> real() const;          // only for Type::Real
    const std::shared_ptr<Archivable>* object() const {
        return std::get_if<std::shared_ptr<Archivable>>(&m_storage);
    }

    // The object when it is of class T, else nullptr.
    template <typename T>
    std::shared_ptr<T> objectAs() const {
        auto held = object();
        return held ? std::dynamic_pointer_cast<T>(*held) : nullptr;
    }

    // Numeric readings with the loose rules stored settings are read by: numbers and bools
    // convert (reals truncate toward zero), strings are parsed from their start as a number
    // ("12abc" is 12, "YES"/"true" are true), anything else is 0 / false.
    std::int64_t intValue() const;
    double doubleValue() const;
    bool boolValue() const;
    // The string, or "" for any other type.
    const std::string& stringValue() const;

    // Dictionary member or null Value; valid only while this value lives.
    const Value& operator[](std::string_view key) const;

    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Data, Date, Array, Dictionary,
                 std::shared_ptr<Archivable>>
        m_storage;
};

inline std::size_t Dictionary::size() const {
    return m_entries.size();
}
inline bool Dictionary::empty() const {
    return m_entries.empty();
}
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const {
    return m_entries.begin();
}
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const {
    return m_entries.end();
}

// Base of the application's own classes that can sit in a Value and travel through keyed
// archives. A class registers its decoder under its class name (see ArchiveClassRegistry.h).
class Archivable {
public:
    virtual ~Archivable() = default;
    // The class name written into archives ("SoundItemBuildIn").
    virtual std::string className() const = 0;
    // The class and its ancestors, nearest first, ending in "NSObject": the archive's
    // "$classes" list, which a reader walks when it does not know the class itself.
    virtual std::vector<std::string> classHierarchy() const { return {className(), "NSObject"}; }
    // The object's fields as a dictionary of keyed values, as the archiver writes them:
    // numbers and bools are stored in the object's own entry, everything else (strings,
    // data, dates, arrays, dictionaries, other objects) as a reference; a null field is
    // stored as the archive's null reference.
    virtual Dictionary encode() const = 0;
    // Whether the number under key is stored as a reference to the archive's object table
    // instead of in the object's own entry, as some classes' archives store theirs.
    virtual bool encodesNumberAsReference(std::string_view /*key*/) const { return false; }
    // Objects compare by their class and encoded fields unless a class says otherwise.
    virtual bool isEqual(const Archivable& other) const;
};

} // namespace foundation
