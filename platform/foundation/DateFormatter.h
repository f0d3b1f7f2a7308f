#pragma once

#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Turns moments into text and back, in one locale and time zone, with the Gregorian
// calendar: either by a pattern of the ICU pattern language ("LLLL yyyy", "d cccc", "HH:mm",
// "yyyy-MM-dd'T'HH:mm:ss'Z'"), or by a date style and a time style chosen for the locale.
// format() and parse() may run on several threads at once; the setters may not run while
// anyone else uses the formatter.
class DateFormatter {
public:
    enum class Style { None, Short, Medium, Long, Full };

    // The user's locale (Locale::current()) and the local zone, with no pattern or style yet.
    DateFormatter();
    explicit DateFormatter(std::string pattern, std::string locale = Locale::current(),
                           TimeZone zone = TimeZone::local());
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    // Formats by this pattern from now on.
    void setPattern(std::string pattern);
    // Format by these styles from now on (the pattern becomes the styles' pattern); both
    // None formats nothing.
    void setDateStyle(Style style);
    void setTimeStyle(Style style);
    // A locale identifier ("de_DE", "en_US_POSIX"); an unknown one formats as the root locale.
    void setLocale(std::string locale);
    void setTimeZone(TimeZone zone);

    // The pattern in use, also when styles chose it.
    std::string pattern() const;
    const std::string& locale() const { return m_locale; }
    const TimeZone& timeZone() const { return m_zone; }
    Style dateStyle() const { return m_dateStyle; }
    Style timeStyle() const { return m_timeStyle; }

    std::string format(Date date) const;
    // The moment that the whole text names by the pattern, strictly (no day 31 of April, no
    // text left over); nullopt when it does not parse. Fields the pattern lacks come from
    // 1 January 1970 00:00:00 in the formatter's zone.
    std::optional<Date> parse(std::string_view text) const;

private:
    struct Impl;
    void rebuild();

    std::string m_pattern;
    bool m_usesStyles = false;
    Style m_dateStyle = Style::None;
    Style m_timeStyle = Style::None;
    std::string m_locale;
    TimeZone m_zone;
    std::unique_ptr<Impl> m_impl;
};

} // namespace foundation
