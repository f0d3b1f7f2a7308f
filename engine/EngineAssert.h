#pragma once

#include <cstdio>
#include <cstdlib>

namespace orvelle {

// An always-on check of the engine's own invariants (a bug in the calling code, never bad
// input): prints the message, which says what to fix, and aborts.
inline void engineAssert(bool condition, const char* message) {
    if (condition)
        return;
    std::fprintf(stderr, "engine: %s\n", message);
    std::abort();
}

} // namespace orvelle
