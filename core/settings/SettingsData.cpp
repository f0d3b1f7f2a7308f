/*
 * Reads and writes the settings dictionary under one mutex, taken afresh by each call. A getter
 * finishes its read before the lock goes, so what it returns is a value of its own. Two calls in a
 * row are two locks, and another thread may write between them; modify() covers a read and a write
 * that belong together.
 */
#include "core/settings/SettingsData.h"

namespace orvelle {

using foundation::Dictionary;
using foundation::Value;

Value SettingsData::objectForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    const Value* value = m_values.find(key);
    // Copied while the lock still holds, because the pointer leads into m_values, which another
    // thread may change next.
    return value ? *value : Value();
}

bool SettingsData::contains(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    return m_values.contains(key);
}

std::int64_t SettingsData::integerForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    return m_values[key].intValue();
}

double SettingsData::doubleForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    return m_values[key].doubleValue();
}

bool SettingsData::boolForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    return m_values[key].boolValue();
}

std::string SettingsData::stringForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    return m_values[key].stringValue();
}

void SettingsData::setObject(std::string key, Value value) {
    std::lock_guard lock(m_mutex);
    if (value.isNull())
        m_values.erase(key);
    else
        m_values.set(std::move(key), std::move(value));
}

void SettingsData::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(m_mutex);
    m_values.erase(key);
}

Dictionary SettingsData::snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_values;
}

void SettingsData::replace(Dictionary values) {
    std::lock_guard lock(m_mutex);
    m_values = std::move(values);
}

} // namespace orvelle
