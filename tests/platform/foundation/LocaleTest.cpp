/*
 * Checks how environment variables become a list of preferred languages and a locale identifier,
 * and that fmt's plain number formats ignore the global C++ locale. The two environment tests go
 * through ScopedEnvironment and first set the variables they depend on, so values inherited from
 * the shell cannot change the outcome. The last test swaps the process-wide locale and must put it
 * back itself.
 */
#include "platform/foundation/Locale.h"

#include "tests/support/ScopedEnvironment.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <locale>
#include <optional>
#include <string>
#include <vector>

namespace {

using foundation::Locale;
using testing_support::ScopedEnvironment;

// An empty optional and an empty string are separate inputs. With LC_ALL as "" the expected list
// comes from LC_MESSAGES, so an empty variable is passed over instead of ending the search.
struct LanguageCase {
    std::optional<std::string> language, all, messages, lang;
    std::vector<std::string> expected;
};

TEST(Locale, PreferredLanguagesFromTheEnvironment) {
    // In the "de_AT:fr:de" row, de_AT yields de-AT and de, fr follows, the later de is dropped as
    // a duplicate, and LANG adds en-GB and en at the end. A C or POSIX locale in LC_ALL hides LANG
    // and leaves just "en".
    const std::vector<LanguageCase> cases = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, {"en"}},
        {std::nullopt, std::nullopt, std::nullopt, "de_DE.UTF-8", {"de-DE", "de"}},
        {std::nullopt, "C", std::nullopt, "de_DE.UTF-8", {"en"}},
        {std::nullopt, "POSIX", std::nullopt, std::nullopt, {"en"}},
        {std::nullopt, "C.UTF-8", std::nullopt, std::nullopt, {"en"}},
        {std::nullopt, "", "fr_CA.UTF-8", "de_DE.UTF-8", {"fr-CA", "fr"}},
        {std::nullopt, std::nullopt, std::nullopt, "ca_ES@valencia", {"ca-ES", "ca"}},
        {"de_AT:fr:de", std::nullopt, std::nullopt, "en_GB.UTF-8", {"de-AT", "de", "fr", "en-GB", "en"}},
        {"", std::nullopt, std::nullopt, "pt_BR", {"pt-BR", "pt"}},
        {"it::es", "C.UTF-8", std::nullopt, std::nullopt, {"it", "es", "en"}},
    };
    for (const auto& testCase : cases) {
        ScopedEnvironment environment;
        environment.set("LANGUAGE", testCase.language)
            .set("LC_ALL", testCase.all)
            .set("LC_MESSAGES", testCase.messages)
            .set("LANG", testCase.lang);
        EXPECT_EQ(Locale::preferredLanguages(), testCase.expected)
            << "LANGUAGE=" << testCase.language.value_or("-") << " LC_ALL=" << testCase.all.value_or("-")
            << " LANG=" << testCase.lang.value_or("-");
    }
}

TEST(Locale, CurrentFollowsTimeSettingsAndIsReadAgain) {
    ScopedEnvironment environment;
    environment.set("LC_ALL", std::nullopt).set("LC_TIME", std::nullopt).set("LANG", std::nullopt);
    EXPECT_EQ(Locale::current(), "en_US_POSIX");
    // Each step sets a stronger variable while the weaker ones stay set, so the changes prove the
    // precedence LANG, LC_TIME, LC_ALL as well as the fresh read.
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(Locale::current(), "de_DE");
    setenv("LC_TIME", "fr_FR.ISO-8859-1", 1);
    EXPECT_EQ(Locale::current(), "fr_FR");
    setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(Locale::current(), "en_US");
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(Locale::current(), "en_US_POSIX");
}

// Number text in file names and requests is written with fmt, which ignores the locale the
// program runs in; this keeps "%f"-style names the same on every machine.
TEST(Locale, FmtNumbersIgnoreTheProcessLocale) {
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        // The character value 3 means groups of three digits, and the last size repeats: 1234567
        // becomes 1.234.567.
        std::string do_grouping() const override { return "\3"; }
    };
    // The new locale owns the facet and deletes it with its last reference, so there is no delete
    // here.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    std::string fixed = fmt::format("{:f}", 1234567.5);
    // 0.125 is exact in binary and so a true tie, which rounds to the even digit: 0.12.
    std::string twoPlaces = fmt::format("{:.2f}", 0.125);
    std::string localized = fmt::format("{:L}", 1234567);
    // Restored before the checks, so neither their output nor later tests run under the comma
    // locale.
    std::locale::global(previous);
    EXPECT_EQ(fixed, "1234567.500000");
    EXPECT_EQ(twoPlaces, "0.12");
    EXPECT_EQ(localized, "1.234.567"); // the locale was in force: only "L" uses it
}

} // namespace
