/*
 * Finds the system's time zone and answers questions about zones through ICU. Detection runs once
 * and installs its result as ICU's default, which is the process-wide state that local() reads. A
 * TimeZone holds just an identifier, so the ICU zone is looked up again for each offset. Detection
 * therefore has to settle on a name that this lookup knows.
 */
#include "platform/foundation/TimeZone.h"

#include "platform/foundation/Clock.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <fmt/format.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>

namespace foundation {
namespace {

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// ICU answers an identifier it does not know with its "unknown" zone, which behaves like GMT, and
// not with null. Callers that must tell the two apart ask isUnknown().
std::unique_ptr<icu::TimeZone> zoneFor(std::string_view identifier) {
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(identifier.data(), identifier.size()))));
}

bool isUnknown(const icu::TimeZone& zone) {
    icu::UnicodeString id, unknownId;
    return zone.getID(id) == icu::TimeZone::getUnknown().getID(unknownId);
}

// Seconds below a full minute are dropped: 19800 gives "GMT+05:30", as 19800 / 3600 is 5 and 330 %
// 60 is 30.
std::unique_ptr<icu::TimeZone> zoneAtOffset(long secondsEast) {
    long magnitude = secondsEast < 0 ? -secondsEast : secondsEast;
    return zoneFor(
        fmt::format("GMT{}{:02}:{:02}", secondsEast < 0 ? '-' : '+', magnitude / 3600, magnitude / 60 % 60));
}

// The system's zone under a name that createTimeZone() knows again. TZ decides when set, as
// it does for libc: a zone name ("Europe/Berlin", ":Europe/Berlin") is that zone; a POSIX
// rule ("CET-1CEST,M3.5.0,M10.5.0/3"), which ICU cannot read, keeps the standard offset libc
// read from it; an empty TZ is UTC. Without TZ, ICU reads /etc/localtime.
icu::TimeZone* detectSystemZone() {
    // Makes libc read TZ again and set the timezone variable used below.
    tzset();
    if (const char* tz = std::getenv("TZ")) {
        std::string_view name = tz;
        if (!name.empty() && name.front() == ':')
            name.remove_prefix(1);
        if (name.empty())
            return zoneFor("UTC").release();
        if (auto zone = zoneFor(name); !isUnknown(*zone))
            return zone.release();
        // libc counts timezone in seconds west of Greenwich, hence the minus: CET has -3600, which
        // becomes "GMT+01:00".
        return zoneAtOffset(-timezone).release();
    }
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    if (isUnknown(*zoneFor(utf8(host->getID(id)))))
        return zoneAtOffset(host->getRawOffset() / 1000).release();
    return host.release();
}

std::once_flag firstDetection;

void detectOnce() {
    std::call_once(firstDetection, [] { icu::TimeZone::adoptDefault(detectSystemZone()); });
}

} // namespace

TimeZone TimeZone::local() {
    detectOnce();
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    return TimeZone(utf8(zone->getID(id)));
}

TimeZone TimeZone::utc() {
    return TimeZone("UTC");
}

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
    auto zone = zoneFor(identifier);
    if (isUnknown(*zone))
        return std::nullopt;
    icu::UnicodeString id;
    return TimeZone(utf8(zone->getID(id)));
}

void TimeZone::resetSystemTimeZone() {
    detectOnce();
    // detectOnce() has used up the flag by now; otherwise a first local() after this call would
    // detect once more and replace the zone set here. adoptDefault() takes ownership of the
    // released pointer.
    icu::TimeZone::adoptDefault(detectSystemZone());
}

int TimeZone::secondsFromGMT(Date date) const {
    auto zone = zoneFor(m_identifier);
    std::int32_t rawOffset = 0, dstOffset = 0;
    UErrorCode status = U_ZERO_ERROR;
    // ICU works in milliseconds; false says that the moment is given in UTC, not in local time.
    // Berlin in summer gives 3600000 + 3600000, so 7200 seconds.
    zone->getOffset(Clock::unixTime(date.absoluteTime) * 1000.0, false, rawOffset, dstOffset, status);
    return U_SUCCESS(status) ? (rawOffset + dstOffset) / 1000 : 0;
}

} // namespace foundation
