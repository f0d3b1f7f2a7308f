/*
 * Keeps a dictionary of settings in memory, backed by one property list file. Public calls that
 * touch the values take the mutex and load the file if that has not happened yet; the helpers with
 * Locked in their names expect the mutex to be held already. Setters change only the memory and
 * mark it as changed, and synchronize() writes the whole dictionary when that mark is set.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

#include <fmt/format.h>

#include <system_error>

namespace foundation {
namespace {

constexpr std::string_view defaultIdentifier = "org.orvelle.alarm";

// The bundle identifier names a file of its own in the preferences folder: one that would
// name a path elsewhere is not taken.
std::string bundleIdentifier() {
    auto infoPath = Bundle::main().pathForResource("Info", "plist");
    if (!infoPath)
        return std::string(defaultIdentifier);
    auto info = PropertyList::readFile(*infoPath);
    if (!info) {
        logf("user defaults: {}", info.error().message());
        return std::string(defaultIdentifier);
    }
    const std::string& identifier = (*info)["CFBundleIdentifier"].stringValue();
    // A leading '.' covers ".." as well as hidden files, a '/' would lead into another folder, and
    // a NUL would cut the name short when it reaches the system.
    if (identifier.empty() || identifier.front() == '.' || identifier.find('/') != std::string::npos ||
        identifier.find('\0') != std::string::npos)
        return std::string(defaultIdentifier);
    return identifier;
}

} // namespace

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults{StandardTag{}};
    return defaults;
}

// The object is emptied in place, not replaced. Clearing m_loaded makes the next use work out the
// path again.
void UserDefaults::resetStandardForTesting() {
    UserDefaults& defaults = standard();
    std::lock_guard lock(defaults.m_mutex);
    defaults.m_path.clear();
    defaults.m_values.clear();
    defaults.m_loaded = false;
    defaults.m_changed = false;
}

// The file is not touched here; a missing or damaged one shows up at the first use.
UserDefaults::UserDefaults(std::filesystem::path path) : m_isStandard(false), m_path(std::move(path)) {}

UserDefaults::UserDefaults(StandardTag) : m_isStandard(true) {}

std::filesystem::path UserDefaults::path() const {
    std::lock_guard lock(m_mutex);
    // For the standard defaults m_path is empty until the load has worked it out.
    loadLocked();
    return m_path;
}

void UserDefaults::loadLocked() const {
    if (m_loaded)
        return;
    // Set before the reading, so a file that fails to load is logged once and not tried again at
    // each call. It is const work on mutable members because getters trigger it too.
    m_loaded = true;
    if (m_isStandard)
        m_path = Sandbox::preferencesPath() / (bundleIdentifier() + ".plist");

    // The error code form does not throw; a path that cannot be examined counts as a missing file,
    // which is normal on a first launch and not logged.
    std::error_code error;
    if (!std::filesystem::exists(m_path, error))
        return;
    auto value = PropertyList::readFile(m_path);
    if (!value) {
        logf("user defaults: {}; starting empty", value.error().message());
        return;
    }
    if (!value->dictionary()) {
        logf("user defaults: {} holds no dictionary; starting empty", m_path.string());
        return;
    }
    m_values = std::move(*value->dictionary());
}

Value UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    loadLocked();
    return m_values[key];
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    return objectForKey(key).intValue();
}

double UserDefaults::doubleForKey(std::string_view key) const {
    return objectForKey(key).doubleValue();
}

bool UserDefaults::boolForKey(std::string_view key) const {
    return objectForKey(key).boolValue();
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    // Works on a copy, so the lock is already released while the text is made.
    Value value = objectForKey(key);
    switch (value.type()) {
    case Value::Type::String:
        return *value.string();
    case Value::Type::Integer:
        return fmt::format("{}", *value.integer());
    case Value::Type::Real:
        return fmt::format("{}", *value.real());
    case Value::Type::Bool:
        return std::string(*value.boolean() ? "1" : "0");
    default:
        return std::nullopt;
    }
}

bool UserDefaults::setObject(std::string_view key, Value value) {
    if (!value.isNull()) {
        // Checked now, so that one bad value cannot keep every later change off the disk.
        auto storable = PropertyList::write(value, PropertyList::Format::Binary);
        if (!storable) {
            logf("user defaults: set \"{}\": {}", key, storable.error().message());
            return false;
        }
    }
    std::lock_guard lock(m_mutex);
    loadLocked();
    storeLocked(key, std::move(value));
    return true;
}

void UserDefaults::setInteger(std::string_view key, std::int64_t value) {
    std::lock_guard lock(m_mutex);
    loadLocked();
    storeLocked(key, Value(static_cast<long long>(value)));
}

void UserDefaults::setDouble(std::string_view key, double value) {
    std::lock_guard lock(m_mutex);
    loadLocked();
    storeLocked(key, Value(value));
}

void UserDefaults::setBool(std::string_view key, bool value) {
    std::lock_guard lock(m_mutex);
    loadLocked();
    storeLocked(key, Value(value));
}

void UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(m_mutex);
    loadLocked();
    // A null value is what storeLocked() takes as a removal.
    storeLocked(key, Value());
}

// Sets m_changed only when the contents really differ. Storing an equal value again or removing an
// absent key leaves it alone, so the next synchronize() has no needless write to do.
void UserDefaults::storeLocked(std::string_view key, Value value) {
    if (value.isNull()) {
        if (m_values.erase(key))
            m_changed = true;
        return;
    }
    if (const Value* existing = m_values.find(key); existing && *existing == value)
        return;
    m_values.set(std::string(key), std::move(value));
    m_changed = true;
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(m_mutex);
    // When nothing has been loaded there can be no changes, and the standard path may not be known
    // yet.
    if (!m_loaded || !m_changed)
        return true;
    // Written under the lock, so that two threads' writes reach the disk in order.
    auto written = PropertyList::writeFile(Value(m_values), m_path, PropertyList::Format::Binary, 0600);
    if (!written) {
        logf("user defaults: {}", written.error().message());
        return false;
    }
    // Cleared only after a successful write, so a failed one is tried again at the next call.
    m_changed = false;
    return true;
}

} // namespace foundation
