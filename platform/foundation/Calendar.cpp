#include "platform/foundation/Calendar.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>

namespace foundation {
namespace {

UDate icuTime(Date date) {
    return Clock::unixTime(date.absoluteTime) * 1000.0;
}

Date dateFromIcu(UDate time) {
    return Date{Clock::absoluteTime(time / 1000.0)};
}

// The calendar fields of DateComponents, with the offset between our numbering and ICU's.
struct Field {
    std::optional<int> DateComponents::*member;
    UCalendarDateFields field;
    int offset; // ICU's value + offset = ours
};

// date() sets them in this order, and where parts disagree ICU follows those set last: so the
// year, month and day decide over the week parts that components() also fills in.
constexpr Field componentFields[] = {
    {&DateComponents::yearForWeekOfYear, UCAL_YEAR_WOY, 0},
    {&DateComponents::weekOfYear, UCAL_WEEK_OF_YEAR, 0},
    {&DateComponents::weekOfMonth, UCAL_WEEK_OF_MONTH, 0},
    {&DateComponents::weekdayOrdinal, UCAL_DAY_OF_WEEK_IN_MONTH, 0},
    {&DateComponents::weekday, UCAL_DAY_OF_WEEK, 0},
    {&DateComponents::era, UCAL_ERA, 0},
    {&DateComponents::year, UCAL_YEAR, 0},
    {&DateComponents::month, UCAL_MONTH, 1},
    {&DateComponents::day, UCAL_DATE, 0},
    {&DateComponents::hour, UCAL_HOUR_OF_DAY, 0},
    {&DateComponents::minute, UCAL_MINUTE, 0},
    {&DateComponents::second, UCAL_SECOND, 0},
};

// The order in which amounts are added: largest unit first.
constexpr Field additionFields[] = {
    {&DateComponents::era, UCAL_ERA, 0},       {&DateComponents::year, UCAL_YEAR, 0},
    {&DateComponents::month, UCAL_MONTH, 0},   {&DateComponents::weekOfYear, UCAL_WEEK_OF_YEAR, 0},
    {&DateComponents::day, UCAL_DATE, 0},      {&DateComponents::hour, UCAL_HOUR_OF_DAY, 0},
    {&DateComponents::minute, UCAL_MINUTE, 0}, {&DateComponents::second, UCAL_SECOND, 0},
};

} // namespace

// The configured ICU calendar. ICU calendars keep state while they compute, so every
// operation works on its own clone and the prototype is only read.
struct Calendar::Impl {
    std::unique_ptr<icu::Calendar> prototype;

    std::unique_ptr<icu::Calendar> working() const {
        return std::unique_ptr<icu::Calendar>(prototype->clone());
    }
};

Calendar::Calendar(TimeZone zone, const std::string& locale)
    : m_zone(std::move(zone)), m_impl(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    // An unknown locale falls back to the root locale's week rules; the zone was checked by
    // TimeZone, so the calendar only fails without ICU's data, and then every answer is empty.
    auto* icuZone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(m_zone.identifier()));
    auto calendar = std::make_unique<icu::GregorianCalendar>(icuZone, icu::Locale(locale.c_str()), status);
    if (U_FAILURE(status))
        logf("make calendar for {} in {}: {}", locale, m_zone.identifier(), u_errorName(status));
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    m_impl->prototype = std::move(calendar);
}

Calendar::~Calendar() = default;

Calendar::Calendar(const Calendar& other)
    : m_zone(other.m_zone), m_impl(std::make_unique<Impl>(Impl{other.m_impl->working()})) {}

Calendar& Calendar::operator=(const Calendar& other) {
    if (this != &other) {
        m_zone = other.m_zone;
        m_impl->prototype = other.m_impl->working();
    }
    return *this;
}

DateComponents Calendar::components(Date date) const {
    auto calendar = m_impl->working();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(std::floor(icuTime(date) / 1000.0) * 1000.0, status);
    DateComponents components;
    for (const auto& field : componentFields) {
        int value = calendar->get(field.field, status);
        if (U_SUCCESS(status))
            components.*field.member = value + field.offset;
    }
    return components;
}

std::optional<Date> Calendar::date(const DateComponents& components) const {
    auto calendar = m_impl->working();
    calendar->clear();
    for (const auto& field : componentFields)
        if (auto value = components.*field.member)
            calendar->set(field.field, *value - field.offset);
    UErrorCode status = U_ZERO_ERROR;
    UDate time = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return dateFromIcu(time);
}

std::optional<Date> Calendar::dateByAdding(const DateComponents& amounts, Date date) const {
    auto calendar = m_impl->working();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(icuTime(date), status);
    for (const auto& field : additionFields)
        if (auto amount = amounts.*field.member; amount && *amount != 0)
            calendar->add(field.field, *amount, status);
    UDate time = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return dateFromIcu(time);
}

Date Calendar::startOfDay(Date date) const {
    auto calendar = m_impl->working();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(icuTime(date), status);
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    UDate time = calendar->getTime(status);
    return U_SUCCESS(status) ? dateFromIcu(time) : date;
}

int Calendar::numberOfDaysInMonth(Date date) const {
    auto calendar = m_impl->working();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(icuTime(date), status);
    int days = calendar->getActualMaximum(UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}

} // namespace foundation
