#pragma once

#include "platform/foundation/Value.h"

#include <string>

namespace device {

// A notification the program schedules for a moment: the alarm, for one.
struct LocalNotification {
    double fireDate = 0;     // absolute time
    std::string timeZone;    // identifier of the zone the fire date was chosen in; empty: none
    std::string alertBody;   // the text shown
    std::string alertAction; // the title of the button that brings the program up; empty: the default
    std::string soundName;   // a sound of the bundle; empty: none
    foundation::Dictionary userInfo;

    bool operator==(const LocalNotification&) const = default;
};

} // namespace device
