#pragma once

#include <string_view>

namespace accounts {

// Whether a request to url may carry a token or a secret: only over https, or to this
// machine's own loopback address (127.0.0.0/8, ::1, "localhost") where nothing crosses a
// network. Anything else (plain http elsewhere, other schemes, no host) may not.
bool mayCarryCredentials(std::string_view url);

} // namespace accounts
