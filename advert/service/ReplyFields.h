#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace advert {

// Typed readings of a reply dictionary from the service; a value of another kind counts as
// missing.
class ReplyFields {
public:
    // An id: a text as it is, a number as its decimal text; anything else is none.
    static std::optional<std::string> id(const foundation::Dictionary& reply, std::string_view key);
    // A text, or none.
    static std::optional<std::string> text(const foundation::Dictionary& reply, std::string_view key);
    // The integer of a number or of a text read from its start; 0 when missing, of another
    // kind or beyond 32 bits.
    static std::int32_t integer(const foundation::Dictionary& reply, std::string_view key);
    // Whether a text from the service may become part of a file name: not empty, and only
    // ASCII letters, digits, "_" and "-".
    static bool isPlainName(std::string_view text);
};

} // namespace advert
