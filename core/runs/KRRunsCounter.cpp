/*
 * Keeps two run counts, the last seen version and an update flag in the user defaults, with no
 * state of its own. One update call stamps the time, decides whether the run counts, compares the
 * bundle's version with the stored one and then raises both counts; the getters read the same keys
 * back. The update flag, once raised, stays until setIsUpdate changes it.
 */
#include "core/runs/KRRunsCounter.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"

namespace orvelle {
namespace {

using foundation::Date;
using foundation::UserDefaults;
using foundation::Value;

constexpr std::string_view lastRunDateKey = "KRRunsCounterLastRunDateKey";
constexpr std::string_view versionKey = "KRRunsCounterVersionKey";
constexpr std::string_view isUpdateKey = "KRRunsCounterIsUpdateKey";
constexpr std::string_view lastUpdateDateKey = "KRRunsCounterLastUpdateDateKey";
constexpr std::string_view numberOfRunsKey = "KRRunsCounterNumberOfRunsKey";
constexpr std::string_view numberOfRunsLastVersionKey = "KRRunsCounterNumberOfRunsLastVersionKey";

// Versions compare by the integer they start with ("1.2" and "1.3" are both 1).
std::int64_t leadingInteger(std::string_view version) {
    return Value(version).intValue();
}

} // namespace

bool KRRunsCounter::updateVersionsAndNumberOfRunsForce(bool force) {
    return updateVersionsAndNumberOfRunsForce(force, foundation::Bundle::main().version());
}

bool KRRunsCounter::updateVersionsAndNumberOfRunsForce(bool force, std::string_view bundleVersion) {
    auto& defaults = UserDefaults::standard();
    double now = foundation::Clock::shared().now();
    Value lastRun = defaults.objectForKey(lastRunDateKey);
    // Stored before the pause is judged, so a call that is not counted starts the pause anew as
    // well. The old date has to be read first, or the pause would be measured from now.
    defaults.setObject(lastRunDateKey, Date{now});
    defaults.synchronize();
    // Unforced calls at 0, 1000 and 2000 seconds, with no date stored before, count the first and
    // neither of the others, as just 1000 seconds lie between them. Exactly 1800 seconds is still
    // too short.
    if (const Date* last = lastRun.date(); last && !force && now <= last->absoluteTime + newRunPause)
        return false;

    std::int64_t runsLastVersion = numberOfRunsLastVersion();
    auto storedVersion = defaults.stringForKey(versionKey);
    // From "25" to "26" the version is newer; from "1.2" to "1.3" it is not, and "1.2" stays
    // stored. An older bundle changes nothing either.
    if (leadingInteger(storedVersion.value_or("")) < leadingInteger(bundleVersion)) {
        // On a first install no version is stored, so the version and date are recorded without
        // reporting an update.
        if (storedVersion)
            defaults.setBool(isUpdateKey, true);
        defaults.setObject(versionKey, std::string(bundleVersion));
        defaults.setObject(lastUpdateDateKey, Date{now});
        // The run being recorded is the first of the new version, so its count becomes 1 below.
        runsLastVersion = 0;
    }
    defaults.setInteger(numberOfRunsLastVersionKey, runsLastVersion + 1);
    defaults.setInteger(numberOfRunsKey, numberOfRuns() + 1);
    defaults.synchronize();
    return true;
}

std::int64_t KRRunsCounter::numberOfRuns() {
    return UserDefaults::standard().integerForKey(numberOfRunsKey);
}

std::int64_t KRRunsCounter::numberOfRunsLastVersion() {
    return UserDefaults::standard().integerForKey(numberOfRunsLastVersionKey);
}

std::int64_t KRRunsCounter::currentVersion() {
    return leadingInteger(UserDefaults::standard().stringForKey(versionKey).value_or(""));
}

bool KRRunsCounter::isUpdate() {
    return UserDefaults::standard().boolForKey(isUpdateKey);
}

void KRRunsCounter::setIsUpdate(bool flag) {
    auto& defaults = UserDefaults::standard();
    defaults.setBool(isUpdateKey, flag);
    defaults.synchronize();
}

std::optional<Date> KRRunsCounter::lastUpdateDate() {
    Value stored = UserDefaults::standard().objectForKey(lastUpdateDateKey);
    return stored.date() ? std::optional(*stored.date()) : std::nullopt;
}

} // namespace orvelle
