#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// The user's language and regional settings, read from the POSIX environment each time they
// are asked for (so a changed environment is seen at once).
//
// Number text that goes into file names, requests and stored formats ("%f", "%0.2f") is
// written with fmt::format("{:f}") / ("{:.2f}"): fmt never consults the C or C++ locale unless
// asked to with the "L" option, so such text always has a '.' decimal point and no grouping.
class Locale {
public:
    // The user's languages, most preferred first, as language tags ("de-DE", then "de"): the
    // colon-separated list in LANGUAGE, then the messages locale (LC_ALL, else LC_MESSAGES,
    // else LANG). "C" and "POSIX" count as "en"; never empty ("en" when nothing is set).
    static std::vector<std::string> preferredLanguages();

    // The locale identifier for formatting dates and numbers for the user ("de_DE"), from
    // LC_ALL, else LC_TIME, else LANG; "en_US_POSIX" for "C", "POSIX" or nothing set.
    static std::string current();

    // "de_DE.UTF-8@euro" → "de_DE"; "C", "POSIX" and "" (with any codeset) → "".
    static std::string identifierFromPosix(std::string_view posixLocale);
};

} // namespace foundation
