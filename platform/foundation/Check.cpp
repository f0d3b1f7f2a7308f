#include "platform/foundation/Check.h"

#include <cstdio>
#include <cstdlib>

namespace foundation {

void checkFailed(const char* condition, const char* howToFix, const char* file, int line) {
    // Straight to stderr: whatever else is broken, the reason reaches the terminal.
    std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", file, line, condition, howToFix);
    std::fflush(stderr);
    std::abort();
}

} // namespace foundation
