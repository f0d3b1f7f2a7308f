/*
 * Turns the POSIX locale variables into language tags and a locale identifier. Both lookups strip
 * the codeset and modifier through identifierFromPosix, whose empty result means that no usable
 * name was given; the callers then pick their own fallback.
 */
#include "platform/foundation/Locale.h"

#include <algorithm>
#include <cstdlib>

namespace foundation {
namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// The first of the variables that is set and not empty, as POSIX gives them precedence.
std::string_view firstSet(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (auto value = environment(name); !value.empty())
            return value;
    return {};
}

// "de_DE" → "de-DE" and "de"; "C" → "en".
void appendLanguages(std::vector<std::string>& languages, std::string_view posixLocale) {
    // An empty identifier has two causes: "C.UTF-8" names a locale and becomes "en", while an
    // empty entry, as in "de::fr", adds nothing.
    std::string identifier = Locale::identifierFromPosix(posixLocale);
    if (identifier.empty()) {
        if (posixLocale.empty())
            return;
        identifier = "en";
    }
    std::replace(identifier.begin(), identifier.end(), '_', '-');
    auto add = [&](std::string tag) {
        // A repeated tag keeps its earliest place, so "de_DE:de_AT" yields "de-DE", "de", "de-AT".
        if (std::find(languages.begin(), languages.end(), tag) == languages.end())
            languages.push_back(std::move(tag));
    };
    add(identifier);
    if (auto dash = identifier.find('-'); dash != std::string::npos)
        add(identifier.substr(0, dash));
}

} // namespace

std::string Locale::identifierFromPosix(std::string_view posixLocale) {
    std::string_view name = posixLocale.substr(0, posixLocale.find_first_of(".@"));
    if (name == "C" || name == "POSIX")
        return {};
    return std::string(name);
}

std::vector<std::string> Locale::preferredLanguages() {
    std::vector<std::string> languages;
    std::string_view list = environment("LANGUAGE");
    while (!list.empty()) {
        auto colon = list.find(':');
        appendLanguages(languages, list.substr(0, colon));
        // The last entry has no colon and must empty the list here: npos + 1 wraps to 0, so substr
        // would return the same text and the loop would never end.
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    appendLanguages(languages, firstSet({"LC_ALL", "LC_MESSAGES", "LANG"}));
    if (languages.empty())
        languages.push_back("en");
    return languages;
}

std::string Locale::current() {
    std::string identifier = identifierFromPosix(firstSet({"LC_ALL", "LC_TIME", "LANG"}));
    return identifier.empty() ? "en_US_POSIX" : identifier;
}

} // namespace foundation
