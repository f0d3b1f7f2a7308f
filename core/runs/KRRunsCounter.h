#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvelle {

// Counts the program's runs, in total and since the current version was installed, and
// notices updates, in the user defaults. A launch always counts a run; an activation only
// after a pause of more than 1800 seconds. Time is the shared clock. Main thread.
class KRRunsCounter {
public:
    static constexpr double newRunPause = 1800;

    // Records a run of the bundle's version ("CFBundleVersion") now and returns whether it
    // was counted: always when forced, else only when more than newRunPause seconds passed
    // since the previous call (counted or not).
    static bool updateVersionsAndNumberOfRunsForce(bool force);
    // The same for a given bundle version.
    static bool updateVersionsAndNumberOfRunsForce(bool force, std::string_view bundleVersion);

    // The counts; 0 when absent.
    static std::int64_t numberOfRuns();
    static std::int64_t numberOfRunsLastVersion();
    // The leading integer of the stored version ("25", "1.2" gives 1); 0 when absent.
    static std::int64_t currentVersion();
    // Whether a newer version replaced an older one; false when absent.
    static bool isUpdate();
    static void setIsUpdate(bool flag);
    // When the version last changed.
    static std::optional<foundation::Date> lastUpdateDate();
};

} // namespace orvelle
