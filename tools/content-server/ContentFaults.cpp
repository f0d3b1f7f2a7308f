/*
 * Turns fault texts such as "stall=2" or "short" into a ContentFaults record. Each text is split
 * at its first "=", its name picks the field and a numeric value is checked for form and range.
 * The first bad text ends the parse with the reason in error, so a caller gets the whole set or
 * nothing.
 */
#include "tools/content-server/ContentFaults.h"

#include <charconv>

namespace orvelle {

namespace {

template <typename T>
bool number(std::string_view text, T& value) {
    // The number must fill the whole text: "12" passes, while "12s" stops early and an empty text
    // has no digits, so both fail.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::optional<ContentFaults> ContentFaults::parse(const std::vector<std::string>& faults,
                                                  std::string& error) {
    ContentFaults parsed;
    for (const std::string& fault : faults) {
        auto equals = fault.find('=');
        std::string name = fault.substr(0, equals);
        // A view into the fault itself, which outlives this round of the loop. Without "=" the
        // value is empty, which fails the faults that need a number.
        std::string_view value =
            equals == std::string::npos ? std::string_view() : std::string_view(fault).substr(equals + 1);
        bool ok = true;
        if (name == "missing")
            parsed.missing = true;
        else if (name == "short")
            parsed.shortBody = true;
        else if (name == "no-length")
            parsed.noLength = true;
        else if (name == "ignore-range")
            parsed.ignoreRange = true;
        else if (name == "bad-archive")
            parsed.badArchive = true;
        else if (name == "hostile-archive")
            parsed.hostileArchive = true;
        else if (name == "stall") {
            double seconds = 0;
            ok = number(value, seconds) && seconds >= 0;
            parsed.stall = seconds;
        } else if (name == "drop-once") {
            std::size_t bytes = 0;
            // The type is unsigned, so from_chars refuses a minus sign and "drop-once=-1" is a bad
            // value.
            ok = number(value, bytes);
            parsed.dropOnce = bytes;
        } else if (name == "status" || name == "json-status") {
            int code = 0;
            // Three digits, as in an HTTP status line: 100 and 999 pass, 99 and 1000 do not.
            ok = number(value, code) && code >= 100 && code <= 999;
            (name == "status" ? parsed.status : parsed.jsonStatus) = code;
        } else {
            error = "unknown fault \"" + fault + "\"";
            return std::nullopt;
        }
        if (!ok) {
            error = "bad value in fault \"" + fault + "\"";
            return std::nullopt;
        }
    }
    return parsed;
}

} // namespace orvelle
