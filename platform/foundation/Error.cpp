/*
 * Builds one-line error messages by putting a context and a colon before a system error text or an
 * existing message.
 */
#include "platform/foundation/Error.h"

#include <cstring>
#include <fmt/format.h>

namespace foundation {

Error Error::fromErrno(std::string_view context, int errorNumber) {
    return Error(fmt::format("{}: {}", context, std::strerror(errorNumber)));
}

Error Error::withContext(std::string_view context) const {
    return Error(fmt::format("{}: {}", context, m_message));
}

} // namespace foundation
