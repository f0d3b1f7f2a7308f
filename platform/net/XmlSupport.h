#pragma once

#include "platform/foundation/Error.h"

#include <string>

struct _xmlError;

namespace net::xml {

// Internal helpers of the libxml2 wrappers.

// Initialises libxml2 once per process; safe from any thread.
void initialise();

// "XML line 3: Opening and ending tag mismatch: a line 1 and b", from libxml2's error record;
// `fallback` when there is none.
foundation::Error errorFrom(const _xmlError* error, const std::string& fallback);

// The options every parse uses: no network, no entity substitution, no DTD loading, no
// error printing (errors come back as values).
int parseOptions();

} // namespace net::xml
