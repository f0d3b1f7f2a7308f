#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Small named values kept across launches outside the settings archive (run counts, flags,
// cached records), as one binary property list file of mode 0600. The file is read on
// first use; a damaged one is logged and counts as empty. Changes reach the disk only
// through synchronize(), which the program calls after a change it must not lose and when
// it resigns active or terminates. Safe from any thread: one lock, getters return copies.
class UserDefaults {
public:
    // The program's defaults: Library/Preferences/<bundle identifier>.plist in the sandbox,
    // the identifier being "CFBundleIdentifier" of the bundle's Info.plist, else
    // "org.orvelle.alarm".
    static UserDefaults& standard();
    // Drops what standard() has loaded or changed, unsaved changes included, so that its
    // next use reads the file of the sandbox's home of that moment. For tests that give the
    // program a fresh home (TemporaryHome); references to standard() stay valid.
    static void resetStandardForTesting();

    // Defaults kept in the file at path (tools, tests).
    explicit UserDefaults(std::filesystem::path path);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The file the defaults live in.
    std::filesystem::path path() const;

    // The value under key; null when there is none.
    Value objectForKey(std::string_view key) const;
    // Numbers, and strings read from their start ("12abc" is 12, "YES" is true); 0 / false
    // when absent or of another kind.
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    // A string, or a number as text ("5", "2.5", a bool as "1" or "0"); none otherwise.
    std::optional<std::string> stringForKey(std::string_view key) const;

    // Stores value under key; null removes the key. A value that a property list cannot
    // hold (an object, or null inside an array) is refused and logged: returns false.
    bool setObject(std::string_view key, Value value);
    void setInteger(std::string_view key, std::int64_t value);
    void setDouble(std::string_view key, double value);
    void setBool(std::string_view key, bool value);
    void removeObjectForKey(std::string_view key);

    // Writes the file atomically when something changed since it was read or last written;
    // false (and logged) when that failed, the changes then stay to be written later.
    bool synchronize();

private:
    struct StandardTag {};
    explicit UserDefaults(StandardTag);

    void loadLocked() const;
    void storeLocked(std::string_view key, Value value);

    const bool m_isStandard;
    mutable std::mutex m_mutex;
    mutable std::filesystem::path m_path; // for standard(): found when first loaded
    mutable Dictionary m_values;
    mutable bool m_loaded = false;
    bool m_changed = false;
};

} // namespace foundation
