#include "core/utils/LocalDateFormatting.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvelle {
namespace {

using foundation::Date;
using foundation::DateComponents;
using foundation::DateFormatter;
using foundation::TimeZone;

// The calendar parts a pattern shows, as bits.
enum Part : unsigned {
    Year = 1,
    Month = 2,
    Day = 4,
    Weekday = 8,
    Hour = 16,
    Minute = 32,
    Second = 64,
};
constexpr unsigned Uncacheable = 1u << 31;
constexpr std::size_t MaximumKeptTexts = 4096; // per pattern

// The parts the pattern's fields show, or Uncacheable when a field shows anything else (a zone,
// an era, a week, fractions of a second) or the text could depend on more than the parts.
unsigned partsShown(std::string_view pattern) {
    unsigned parts = 0;
    bool quoted = false;
    for (char letter : pattern) {
        if (letter == '\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted || !((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')))
            continue;
        switch (letter) {
        case 'y':
            parts |= Year;
            break;
        case 'M':
        case 'L':
            parts |= Month;
            break;
        case 'd':
            parts |= Day;
            break;
        case 'E':
        case 'e':
        case 'c':
            parts |= Weekday;
            break;
        case 'H':
        case 'h':
        case 'K':
        case 'k':
        case 'a':
            parts |= Hour;
            break;
        case 'm':
            parts |= Minute;
            break;
        case 's':
            parts |= Second;
            break;
        default:
            return Uncacheable;
        }
    }
    return parts;
}

// The values of the shown parts packed into one key; nullopt for a year outside 1 to 9999 of
// the common era, whose text may carry more than the year's digits.
std::optional<std::uint64_t> textKey(const DateComponents& parts, unsigned shown) {
    if (!parts.year || !parts.month || !parts.day || !parts.weekday || !parts.hour || !parts.minute ||
        !parts.second || parts.era != 1 || *parts.year < 1 || *parts.year > 9999)
        return std::nullopt;
    std::uint64_t key = 0;
    auto add = [&](unsigned part, int value, int bits) {
        key = key << bits | std::uint64_t(shown & part ? value : 0);
    };
    add(Year, *parts.year, 14);
    add(Month, *parts.month, 4);
    add(Day, *parts.day, 5);
    add(Weekday, *parts.weekday, 3);
    add(Hour, *parts.hour, 5);
    add(Minute, *parts.minute, 6);
    add(Second, *parts.second, 6);
    return key;
}

// Days from 1 January 1970 to the date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2;
    std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    std::int64_t yearOfEra = year - era * 400;
    std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct PatternFormatting {
    std::string pattern;
    unsigned shown;
    DateFormatter formatter;
    std::unordered_map<std::uint64_t, std::string> texts; // by textKey
};

} // namespace

// What one thread keeps: everything made for the locale and zone it was made for.
struct LocalDateFormatting::Kept {
    std::string locale;
    std::optional<TimeZone> zone;
    std::vector<std::unique_ptr<PatternFormatting>> patterns;
    std::optional<foundation::Calendar> calendar;
    std::optional<double> lastSecond; // the whole second whose parts are lastParts
    DateComponents lastParts;
};

// The thread's formatting for the locale and zone in force now.
LocalDateFormatting::Kept& LocalDateFormatting::current() {
    thread_local Kept formatting;
    std::string locale = foundation::Locale::current();
    TimeZone zone = TimeZone::local();
    if (formatting.locale != locale || formatting.zone != zone) {
        formatting.patterns.clear();
        formatting.calendar.reset();
        formatting.lastSecond.reset();
        formatting.locale = std::move(locale);
        formatting.zone = std::move(zone);
    }
    return formatting;
}

const DateComponents& LocalDateFormatting::partsOf(Date date) {
    // The calendar works in whole seconds: moments within one second have the same parts.
    double second = std::floor(date.absoluteTime);
    if (m_kept.lastSecond != second) {
        if (!m_kept.calendar)
            m_kept.calendar.emplace(*m_kept.zone, m_kept.locale);
        m_kept.lastParts = m_kept.calendar->components(date);
        m_kept.lastSecond = second;
    }
    return m_kept.lastParts;
}

LocalDateFormatting::LocalDateFormatting() : m_kept(current()) {}

std::string LocalDateFormatting::format(Date date, std::string_view pattern) {
    PatternFormatting* entry = nullptr;
    for (const auto& known : m_kept.patterns)
        if (known->pattern == pattern)
            entry = known.get();
    if (!entry) {
        m_kept.patterns.push_back(std::make_unique<PatternFormatting>(
            PatternFormatting{std::string(pattern),
                              partsShown(pattern),
                              DateFormatter(std::string(pattern), m_kept.locale, *m_kept.zone),
                              {}}));
        entry = m_kept.patterns.back().get();
    }
    if (entry->shown == Uncacheable)
        return entry->formatter.format(date);
    auto key = textKey(partsOf(date), entry->shown);
    if (!key)
        return entry->formatter.format(date);
    if (auto found = entry->texts.find(*key); found != entry->texts.end())
        return found->second;
    if (entry->texts.size() >= MaximumKeptTexts)
        entry->texts.clear();
    return entry->texts.emplace(*key, entry->formatter.format(date)).first->second;
}

DateComponents LocalDateFormatting::components(Date date) {
    return partsOf(date);
}

int LocalDateFormatting::secondsFromGMT(Date date) {
    // The local parts of the moment, less the moment itself, are the offset: this spares a
    // zone lookup when the parts are wanted anyway. Before 1583 the calendar counts Julian
    // days, so there (and beyond year 9999) the zone answers.
    const DateComponents& parts = partsOf(date);
    if (parts.era != 1 || !parts.year || *parts.year < 1583 || *parts.year > 9999 || !parts.month ||
        !parts.day || !parts.hour || !parts.minute || !parts.second)
        return m_kept.zone->secondsFromGMT(date);
    std::int64_t wall = daysFromCivil(*parts.year, *parts.month, *parts.day) * 86400 + *parts.hour * 3600 +
                        *parts.minute * 60 + *parts.second;
    return int(wall - std::int64_t(std::floor(foundation::Clock::unixTime(date.absoluteTime))));
}

} // namespace orvelle
