/*
 * Reports the error's message on stderr and aborts, so an unchecked value access never returns.
 */
#include "platform/foundation/Result.h"

#include <cstdio>
#include <cstdlib>

namespace foundation {

void fatalResultAccess(const Error& error) {
    std::fprintf(stderr, "Result::value() called on an error (%s): check has_value() first\n",
                 error.message().c_str());
    std::abort();
}

} // namespace foundation
