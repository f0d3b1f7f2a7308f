/*
 * Checks formatting and parsing of dates by explicit pattern and by locale style. Formatting cases
 * share one fixed moment, so differences in the output come from the pattern, style, locale or
 * zone alone. Parsing cases go the other way and compare against UTC moments. The last test covers
 * what a formatter takes from the environment when it is told nothing.
 */
#include "platform/foundation/DateFormatter.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using foundation::Date;
using foundation::DateFormatter;
using foundation::TimeZone;
using Style = foundation::DateFormatter::Style;
using testing_support::utcDate;

const Date sundayAfternoon = utcDate(2024, 3, 31, 10, 34, 56); // 12:34:56 in Berlin, 06:34:56 in New York

TEST(DateFormatter, FormatsPatternsInALocaleAndZone) {
    struct Case {
        const char* pattern;
        const char* locale;
        const char* zone;
        const char* expected;
    };
    // The cases cover the locale's language, the zone's hour and a change of date: Kiritimati is
    // 14 hours ahead of UTC, so 10:34 on 31 March is already 1 April there. Letters in single
    // quotes are literal text.
    const std::vector<Case> cases = {
        {"LLLL yyyy", "en_US", "Europe/Berlin", "March 2024"},
        {"LLLL yyyy", "de_DE", "Europe/Berlin", "M\xC3\xA4rz 2024"},
        {"d cccc", "en_US", "Europe/Berlin", "31 Sunday"},
        {"d cccc", "de_DE", "Europe/Berlin", "31 Sonntag"},
        {"HH:mm", "de_DE", "Europe/Berlin", "12:34"},
        {"HH:mm", "en_US", "America/New_York", "06:34"},
        {"yyyy-MM-dd", "en_US_POSIX", "Pacific/Kiritimati", "2024-04-01"},
        {"yyyy-MM-dd'T'HH:mm:ss'Z'", "en_US_POSIX", "UTC", "2024-03-31T10:34:56Z"},
        {"w", "de_DE", "Europe/Berlin", "13"},
        {"yyyy-MM-dd HH:mm:ss", "en_US_POSIX", "America/New_York", "2024-03-31 06:34:56"},
    };
    for (const auto& testCase : cases) {
        DateFormatter formatter(testCase.pattern, testCase.locale, *TimeZone::named(testCase.zone));
        EXPECT_EQ(formatter.format(sundayAfternoon), testCase.expected)
            << testCase.pattern << " " << testCase.locale;
    }
}

TEST(DateFormatter, ParsesWholeTextStrictly) {
    DateFormatter forecast("yyyy-MM-dd'T'HH:mm:ss'Z'", "en_US_POSIX", TimeZone::utc());
    EXPECT_EQ(forecast.parse("2024-03-31T01:00:00Z"), utcDate(2024, 3, 31, 1));
    EXPECT_EQ(forecast.parse("2024-12-31T23:59:59Z"), utcDate(2024, 12, 31, 23, 59, 59));
    // In order: a missing end, extra text after the match, a day that does not exist, a space in
    // place of the T, nothing at all, and plain words.
    for (const char* bad : {"2024-03-31T01:00:00", "2024-03-31T01:00:00Zx", "2024-02-30T01:00:00Z",
                            "2024-03-31 01:00:00Z", "", "tomorrow"})
        EXPECT_EQ(forecast.parse(bad), std::nullopt) << bad;

    // The same text read in Berlin's zone is Berlin's wall-clock time.
    forecast.setTimeZone(*TimeZone::named("Europe/Berlin"));
    // The quoted Z is only a character to match and does not mean UTC. 03:00 in Berlin is summer
    // time, hence 01:00 UTC.
    EXPECT_EQ(forecast.parse("2024-03-31T03:00:00Z"), utcDate(2024, 3, 31, 1));

    DateFormatter month("LLLL yyyy", "de_DE", *TimeZone::named("Europe/Berlin"));
    // The pattern has no day, so the first is used: midnight on 1 March in Berlin is 23:00 UTC the
    // evening before.
    EXPECT_EQ(month.parse("M\xC3\xA4rz 2024"), utcDate(2024, 2, 29, 23));
    DateFormatter time("HH:mm", "en_US_POSIX", TimeZone::utc());
    EXPECT_EQ(time.parse("07:45"), utcDate(1970, 1, 1, 7, 45));
    // Even one trailing space makes the parse fail, because the whole text has to match.
    EXPECT_EQ(time.parse("07:45 "), std::nullopt);
    EXPECT_EQ(time.parse("25:00"), std::nullopt);
}

TEST(DateFormatter, DateAndTimeStyles) {
    struct Case {
        Style dateStyle, timeStyle;
        const char* locale;
        const char* expected;
    };
    // The bytes E2 80 AF are a narrow no-break space in UTF-8, which the US locale puts before PM;
    // an ordinary space would not compare equal. With both styles None the result is empty.
    const std::vector<Case> cases = {
        {Style::Short, Style::None, "en_US", "3/31/24"},
        {Style::Medium, Style::None, "en_US", "Mar 31, 2024"},
        {Style::Long, Style::None, "en_US", "March 31, 2024"},
        {Style::Full, Style::None, "en_US", "Sunday, March 31, 2024"},
        {Style::None, Style::Short, "en_US", "12:34\xE2\x80\xAFPM"},
        {Style::None, Style::Medium, "en_US", "12:34:56\xE2\x80\xAFPM"},
        {Style::Short, Style::None, "de_DE", "31.03.24"},
        {Style::Full, Style::None, "de_DE", "Sonntag, 31. M\xC3\xA4rz 2024"},
        {Style::None, Style::Short, "de_DE", "12:34"},
        {Style::None, Style::None, "de_DE", ""},
    };
    for (const auto& testCase : cases) {
        DateFormatter formatter;
        formatter.setLocale(testCase.locale);
        formatter.setTimeZone(*TimeZone::named("Europe/Berlin"));
        formatter.setDateStyle(testCase.dateStyle);
        formatter.setTimeStyle(testCase.timeStyle);
        EXPECT_EQ(formatter.format(sundayAfternoon), testCase.expected)
            << testCase.locale << " " << int(testCase.dateStyle) << "/" << int(testCase.timeStyle);
    }

    DateFormatter german;
    german.setLocale("de_DE");
    german.setDateStyle(Style::Short);
    // A style is turned into a pattern for the locale, and setting a pattern afterwards replaces
    // it.
    EXPECT_EQ(german.pattern(), "dd.MM.yy");
    german.setPattern("HH:mm");
    EXPECT_EQ(german.pattern(), "HH:mm");
}

TEST(DateFormatter, DefaultsToTheUsersLocaleAndZone) {
    // The zone and locale are set before the formatter exists, because it takes its defaults from
    // them.
    testing_support::ScopedTimeZone newYork("America/New_York");
    testing_support::ScopedEnvironment environment;
    environment.set("LC_ALL", "de_DE.UTF-8");
    DateFormatter formatter("d. LLLL HH:mm");
    // The encoding suffix of the variable is not part of the locale name.
    EXPECT_EQ(formatter.locale(), "de_DE");
    EXPECT_EQ(formatter.timeZone().identifier(), "America/New_York");
    EXPECT_EQ(formatter.format(sundayAfternoon), "31. M\xC3\xA4rz 06:34");

    // With neither pattern nor style there is nothing to write and nothing that can match.
    DateFormatter empty;
    EXPECT_EQ(empty.format(sundayAfternoon), "");
    EXPECT_EQ(empty.parse("06:34"), std::nullopt);
}

} // namespace
