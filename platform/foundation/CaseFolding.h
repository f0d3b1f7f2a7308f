#pragma once

#include <string_view>

namespace foundation {

// Compares two UTF-8 texts as the same when they differ only in case, in any script: both
// are case-folded (full Unicode folding, so "Straße" matches "STRASSE") and then compared
// by code point. Negative when a comes first, 0 when equal, positive otherwise. Bytes that
// are not UTF-8 compare as U+FFFD.
int compareCaseFolded(std::string_view a, std::string_view b);

} // namespace foundation
