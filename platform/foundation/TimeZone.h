#pragma once

#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// A time zone by its identifier ("Europe/Berlin", "UTC", "GMT+01:00"): what calendars and date
// formatters convert absolute time with. A small value; safe to copy and use from any thread.
class TimeZone {
public:
    // The system's zone ($TZ, else /etc/localtime) as detected at first use or at the last
    // resetSystemTimeZone(). A TZ that gives a POSIX rule instead of a zone name counts as
    // the rule's standard offset ("GMT+05:30"), without its daylight saving time.
    static TimeZone local();
    static TimeZone utc();
    // The zone with that identifier, or nullopt when there is none.
    static std::optional<TimeZone> named(std::string_view identifier);
    // Detects the system's zone again (after TZ or /etc/localtime changed): for libc and for
    // every later local(). Objects already made keep the zone they were made with.
    static void resetSystemTimeZone();

    const std::string& identifier() const { return m_identifier; }
    // The offset from GMT in seconds at that moment, daylight saving time included.
    int secondsFromGMT(Date date) const;

    bool operator==(const TimeZone&) const = default;

private:
    explicit TimeZone(std::string identifier) : m_identifier(std::move(identifier)) {}

    std::string m_identifier;
};

} // namespace foundation
