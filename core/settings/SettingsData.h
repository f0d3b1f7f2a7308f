#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace orvelle {

// The settings: one dictionary of named values that every part of the system reads and
// writes by key. Safe from any thread: the screens write on the main thread while the
// engine's threads read, so every access takes the one lock and readers get copies.
class SettingsData {
public:
    SettingsData() = default;
    explicit SettingsData(foundation::Dictionary values) : m_values(std::move(values)) {}
    SettingsData(const SettingsData&) = delete;
    SettingsData& operator=(const SettingsData&) = delete;

    // A copy of the value under key; null when there is none.
    foundation::Value objectForKey(std::string_view key) const;
    bool contains(std::string_view key) const;
    // The value read loosely (see Value::intValue and the rest); 0, false or "" when absent.
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    std::string stringForKey(std::string_view key) const;

    // Stores value under key (a new key goes at the end); null removes the key.
    void setObject(std::string key, foundation::Value value);
    void removeObjectForKey(std::string_view key);

    // A copy of every setting, in the order the keys were first stored.
    foundation::Dictionary snapshot() const;
    // Replaces every setting.
    void replace(foundation::Dictionary values);

    // Runs function(Dictionary&) under the lock and returns what it returns: for a change
    // that reads and writes together (an entry of a nested dictionary, a defaults pass). The
    // function must not call back into this object, nor keep the reference.
    template <typename Function>
    decltype(auto) modify(Function&& function) {
        std::lock_guard lock(m_mutex);
        return std::forward<Function>(function)(m_values);
    }
    // The same for a function(const Dictionary&) that only reads.
    template <typename Function>
    decltype(auto) read(Function&& function) const {
        std::lock_guard lock(m_mutex);
        return std::forward<Function>(function)(std::as_const(m_values));
    }

private:
    mutable std::mutex m_mutex;
    foundation::Dictionary m_values; // guarded by m_mutex
};

} // namespace orvelle
