#pragma once

// ORVELLE_CHECK(condition, howToFix): an always-on check of a misuse by the calling code (a
// bug, never bad input from outside, which is reported as an error instead). When condition
// is false it prints the file and line, the condition and howToFix (a sentence saying what
// the caller must do instead), then aborts. Kept in every build, unlike assert().
#define ORVELLE_CHECK(condition, howToFix)                                                                   \
    ((condition) ? void(0) : ::foundation::checkFailed(#condition, howToFix, __FILE__, __LINE__))

namespace foundation {

// What ORVELLE_CHECK calls when its condition is false.
[[noreturn]] void checkFailed(const char* condition, const char* howToFix, const char* file, int line);

} // namespace foundation
