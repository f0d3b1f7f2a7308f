#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace foundation {

// JSON text to and from Values. Objects keep their keys in document order (a repeated key
// keeps its first place and its last value); integers stay integers (an unsigned one
// beyond the 64-bit signed range becomes a real), numbers with a fraction or exponent are
// reals. Safe from any thread.
class Json {
public:
    static constexpr std::size_t maximumDepth = 256;

    // Parses any JSON value, top-level scalars included. Syntax errors, invalid UTF-8 and
    // trailing text are errors whose message gives the line and column; so is a value more
    // than maximumDepth levels below the top.
    static Result<Value> parse(std::string_view text);
    static Result<Value> parse(std::span<const std::uint8_t> bytes);

    // Compact JSON text. Data, dates and objects have no JSON form and, like reals that are
    // not finite and strings that are not valid UTF-8, are refused with an Error.
    static Result<std::string> serialize(const Value& value);
};

} // namespace foundation
