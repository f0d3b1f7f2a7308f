#include "engine/AlarmMoment.h"

#include "platform/foundation/Calendar.h"

#include <algorithm>
#include <cmath>

namespace orvelle {

double alarmMoment(double now, std::int64_t wakeUpMinutes, const foundation::Calendar& calendar) {
    double fraction = now - std::floor(now);
    foundation::DateComponents today = calendar.components(foundation::Date{now});
    // Minutes past midnight carry over into hours (and days) on the wall clock.
    foundation::DateComponents wake;
    wake.era = today.era;
    wake.year = today.year;
    wake.month = today.month;
    wake.day = today.day;
    wake.hour = 0;
    // The wake-time picker gives 0 ... 1439; a stored value far outside is only kept from overflowing.
    wake.minute = int(std::clamp<std::int64_t>(wakeUpMinutes, -(1 << 20), 1 << 20));
    wake.second = 0;
    std::optional<foundation::Date> moment = calendar.date(wake);
    if (moment && now > moment->absoluteTime + fraction) {
        wake.day = *today.day + 1;
        moment = calendar.date(wake);
    }
    if (!moment) {
        // A date the calendar cannot name: today's midnight plus the wake time, in seconds.
        double sinceMidnight =
            double(today.hour.value_or(0) * 3600 + today.minute.value_or(0) * 60 + today.second.value_or(0));
        double fallback = now - sinceMidnight + double(wakeUpMinutes) * 60;
        return now > fallback ? fallback + 86400 : fallback;
    }
    return moment->absoluteTime + fraction;
}

} // namespace orvelle
